// The two 8237 DMA controllers: channels 0-3 move bytes, 5-7 words, between memory and a card.
#pragma once
#include <cstdint>

// The PC's DMA controllers as a driver programs them through ports: the first
// (channels 0-3, bytes) at 00h-0Fh, the second (channels 4-7, 16-bit words) at
// C0h-DFh, and each channel's page register at 81h-8Fh. A driver masks the channel,
// clears the byte flip-flop, writes the mode, the address and the count (one less
// than the units to move, low byte then high) and the page, then unmasks it. It
// reads how far a transfer is through the same count register: the units still to
// move, less one, running down to FFFFh at the end of the block.
//
// Addresses are physical: page x 64 KB + address for bytes; for words the page's
// bits 1-7 give bits 17-23 and the address counts words. The address wraps within
// its page, as the 8237 does, so a ring must not cross a 64 KB (words: 128 KB) line.

// Card side: the device that requests transfers on a channel. CatchUp makes it take
// what is due by now before a driver reads the count (virtual time); HeldUnits tells
// how many of the units it has moved the listener has not heard yet.
struct DmaRequester {
    void (*CatchUp)();
    uint32_t (*HeldUnits)();
};
void DmaConnect(uint8_t channel, const DmaRequester* requester);  // nullptr: none

// Card side: moves up to `units` bytes (channels 0-3) or words (4-7, two bytes each,
// low first) from memory into `out`, as the channel is programmed: nothing while it
// is masked or not set to read memory. Auto-initialised channels start their block
// again at its end; others mask themselves. Returns the units moved.
uint32_t DmaRead(uint8_t channel, uint8_t* out, uint32_t units);

// Kit side, the one thing no 8237 has: how many of the units a channel's card has
// moved the listener has not heard yet. The host's audio holds what a card took for
// a while before anyone hears it, where a PC's card played it at once, so a driver
// that reports what is heard takes this off what the count register says.
uint32_t DmaUnheardUnits(uint8_t channel);

// Host side: the controllers at power-on (every channel masked) on the port bus.
void DmaControllerInstall();
