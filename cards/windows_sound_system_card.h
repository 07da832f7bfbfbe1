// The Windows Sound System's version and CODEC registers at its base port.
#pragma once
#include <cstdint>

// The Windows Sound System at its base port: a version/ID register at base+3 (low
// six bits 04h), then the CODEC's index register at base+4 (bit 7 set while it
// initialises) and its indexed data at base+5; index 12 reads the CODEC's mode and
// ID, 0Ah in the low nibble. Sound goes out by DMA playback (dma_playback.h).
constexpr uint16_t WssPortCount = 8;
constexpr uint16_t WssVersion = 3;
constexpr uint16_t WssCodecIndex = 4;
constexpr uint16_t WssCodecData = 5;
constexpr uint8_t WssVersionId = 0x04;
constexpr uint8_t WssCodecModeId = 12;
constexpr uint8_t WssCodecIdValue = 0x0A;

// Host side: puts the card at `port` (0: none).
void WindowsSoundSystemInstall(uint16_t port);
