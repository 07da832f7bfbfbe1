// The Sound Blaster's DSP ports: reset, read data, write command, data available, version.
#pragma once
#include <cstdint>

// The Sound Blaster's DSP at its base port 2x0h: reset at base+6 (1, then 0; the
// DSP then has AAh to read), read data at base+0Ah, write command at base+0Ch
// (reading it: bit 7 clear when ready), data available at base+0Eh (bit 7).
// Command E1h leaves the DSP version to read, major then minor. Sound goes out by
// DMA playback (dma_playback.h).
constexpr uint16_t SbPortCount = 0x10;
constexpr uint16_t SbReset = 0x6;
constexpr uint16_t SbReadData = 0xA;
constexpr uint16_t SbWriteCommand = 0xC;
constexpr uint16_t SbDataAvailable = 0xE;
constexpr uint8_t SbResetAnswer = 0xAA;
constexpr uint8_t SbCommandVersion = 0xE1;

// Host side: puts the card at `port` with DSP version major.minor (port 0: none).
void SoundBlasterInstall(uint16_t port, uint8_t major, uint8_t minor);
