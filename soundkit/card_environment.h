// ULTRASND and BLASTER as the kit reads them, the way a DOS driver finds its card.
#pragma once
#include <cstdint>

// ULTRASND=240,3,3,5,5: port (hexadecimal, up to FFFh), play DMA, record DMA (up
// to 7), GF1 IRQ, MIDI IRQ (up to 15), nothing else.
struct KitUltraSnd {
    uint16_t Port;
    uint8_t PlayDma, RecordDma, Gf1Irq, MidiIrq;
};
// BLASTER=A220 I5 D1 H5 T6: fields in any order, separated by spaces, letters in
// either case. A (port, hexadecimal), I (IRQ, up to 15) and D (DMA, up to 7) are
// needed; H (16-bit DMA, up to 7; 0 when absent) and T (card type) may be there,
// and P, M, E (hexadecimal ports) are passed over.
struct KitBlaster {
    uint16_t Port;
    uint8_t Irq, Dma, HighDma, Type;
};

// false for a value that does not read as a whole (nullptr, a missing field, a
// stray character, a number out of range).
bool KitParseUltraSnd(const char* text, KitUltraSnd* settings);
bool KitParseBlaster(const char* text, KitBlaster* settings);
