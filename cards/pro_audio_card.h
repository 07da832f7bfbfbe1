// The Pro Audio Spectrum's relocated registers and its board revision.
#pragma once
#include <cstdint>

// The Pro Audio Spectrum. Its registers sit at their standard addresses XOR
// (base ^ 388h); the interrupt control register (B8Bh at base 388h) keeps bits 0-4
// as written and reads the board revision in bits 5-7, which no write changes:
// 0 the plain card, 1 the plus, 2 the 16. Sound goes out by DMA playback
// (dma_playback.h).
constexpr uint16_t PasStandardBase = 0x388;
constexpr uint16_t PasInterruptControl = 0xB8B;

inline uint16_t PasRegister(uint16_t base, uint16_t standard) {
    return static_cast<uint16_t>(standard ^ (base ^ PasStandardBase));
}

// Host side: puts the card at `port` with its board revision (port 0: none).
void ProAudioSpectrumInstall(uint16_t port, uint8_t revision);
