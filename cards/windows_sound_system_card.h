// The Windows Sound System's version register and its CODEC's indexed registers, DMA playback.
#pragma once
#include <cstdint>

// The Windows Sound System at its base port: a version/ID register at base+3 (low
// six bits 04h), then the CODEC's index register at base+4 (bits 0-3 the index, bit
// 6 mode change enable; reading it, bit 7 is set while the CODEC initialises) and
// its indexed data at base+5. Index 12 reads the CODEC's mode and ID, 0Ah in the low
// nibble. Index 8 is the clock and data format: bit 0 the crystal (0: 24.576 MHz,
// 1: 16.9344 MHz), bits 1-3 its divider (3072, 1536, 896, 768, 448, 384, 512, 2560),
// bit 4 stereo, bit 6 16-bit signed (clear: 8-bit unsigned). Index 9 is the
// interface configuration: bit 0 enables playback. Indexes 14 and 15 hold the
// block's samples less one (for its interrupt, which this card does not raise).
// Sound goes out by DMA playback
// (dma_playback.h) on the card's DMA channel.
constexpr uint16_t WssPortCount = 8;
constexpr uint16_t WssVersion = 3;
constexpr uint16_t WssCodecIndex = 4;
constexpr uint16_t WssCodecData = 5;
constexpr uint8_t WssVersionId = 0x04;
constexpr uint8_t WssCodecModeId = 12;
constexpr uint8_t WssCodecIdValue = 0x0A;
constexpr uint8_t WssModeChange = 0x40;
constexpr uint8_t WssCodecFormat = 8;
constexpr uint8_t WssCodecInterface = 9;
constexpr uint8_t WssFormatStereo = 0x10;
constexpr uint8_t WssFormat16Bit = 0x40;
constexpr uint8_t WssPlaybackEnable = 0x01;

// The CODEC's rate for a clock setting (index 8, bits 0-3): its crystal over the
// divider, to the nearest hertz.
uint32_t WssRateOf(uint8_t clock);

// Host side: puts the card at `port` (0: none) on DMA channel `dma`.
void WindowsSoundSystemInstall(uint16_t port, uint8_t dma);
