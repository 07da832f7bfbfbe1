// ULTRASND and BLASTER: how DOS tells programs where a card's jumpers are set.
#pragma once
#include <cstdint>

// A value that does not read as a whole (nullptr, a missing field, a stray
// character, a number out of range) gives false: that card is then not found. The
// PC puts its cards where the host's values say; a driver reads them itself.

// ULTRASND=240,3,3,5,5: port (hexadecimal), play DMA, record DMA, GF1 IRQ, MIDI IRQ.
struct UltraSndSettings {
    uint16_t Port;
    uint8_t PlayDma, RecordDma, Gf1Irq, MidiIrq;
};
bool ParseUltraSnd(const char* text, UltraSndSettings* settings);

// BLASTER=A220 I5 D1 H5 T6: fields in any order, separated by spaces; A (port,
// hexadecimal), I and D are needed; H (16-bit DMA) and T (card type) may follow,
// and P, M, E (hexadecimal MIDI, mixer, EMU ports) are passed over.
struct BlasterSettings {
    uint16_t Port;
    uint8_t Irq, Dma, HighDma, Type;
};
bool ParseBlaster(const char* text, BlasterSettings* settings);
