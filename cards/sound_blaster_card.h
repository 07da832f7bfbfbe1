// The Sound Blaster 16: DSP reset, commands and version, its mixer's DMA and stereo bits, DMA playback.
#pragma once
#include <cstdint>

// The Sound Blaster's DSP at its base port 2x0h: reset at base+6 (1, then 0; the
// DSP then has AAh to read), read data at base+0Ah, write command at base+0Ch
// (reading it: bit 7 clear when ready), data available at base+0Eh (bit 7); the
// mixer's index at base+4 and data at base+5.
//
// DSP commands, each followed by its bytes: E1h version (leaves major, minor to
// read); 40h time constant (256 - 1,000,000 / samples a second, both channels of a
// stereo frame counted); 41h output rate (frames a second, high byte first); 48h
// block size (two bytes); 1Ch 8-bit auto-initialised output at the time constant
// (stereo when mixer register 0Eh has bit 1 set); B6h / C6h 16-bit / 8-bit
// auto-initialised output at the output rate, followed by a mode (bit 5 stereo,
// bit 4 signed; this DSP plays 16-bit signed and 8-bit unsigned) and the block's
// samples less one (two bytes, low first); D0h, D5h, D9h, DAh stop the output. Mixer register 81h chooses the DMA
// channels: bits 0, 1, 3 for the 8-bit channel, 5, 6, 7 for the 16-bit one (none: 16-bit goes on the 8-bit channel).
// Sound goes out by DMA playback (dma_playback.h).
constexpr uint16_t SbPortCount = 0x10;
constexpr uint16_t SbMixerIndex = 0x4;
constexpr uint16_t SbMixerData = 0x5;
constexpr uint16_t SbReset = 0x6;
constexpr uint16_t SbReadData = 0xA;
constexpr uint16_t SbWriteCommand = 0xC;
constexpr uint16_t SbDataAvailable = 0xE;
constexpr uint8_t SbResetAnswer = 0xAA;
constexpr uint8_t SbCommandVersion = 0xE1;
constexpr uint8_t SbCommandTimeConstant = 0x40;
constexpr uint8_t SbCommandOutputRate = 0x41;
constexpr uint8_t SbCommandBlockSize = 0x48;
constexpr uint8_t SbCommandAutoOutput8 = 0x1C;
constexpr uint8_t SbCommandOutput16 = 0xB6;
constexpr uint8_t SbCommandOutput8 = 0xC6;
constexpr uint8_t SbCommandPause8 = 0xD0;
constexpr uint8_t SbCommandPause16 = 0xD5;
constexpr uint8_t SbCommandStop8 = 0xDA;
constexpr uint8_t SbCommandStop16 = 0xD9;
constexpr uint8_t SbModeStereo = 0x20;
constexpr uint8_t SbMixerOutput = 0x0E;
constexpr uint8_t SbMixerStereo = 0x02;
constexpr uint8_t SbMixerDma = 0x81;

// Host side: puts the card at `port` with DSP version major.minor and its DMA
// channels as the jumpers of its BLASTER say (port 0: none).
void SoundBlasterInstall(uint16_t port, uint8_t major, uint8_t minor, uint8_t dma, uint8_t highDma);
