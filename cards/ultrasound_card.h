// The Gravis UltraSound: its ports and registers, output rate per voice count, and voice calls.
#pragma once
#include <cstdint>

// The Gravis UltraSound (GF1): 1 MB of sample memory on the card and up to 32
// voices that the chip mixes itself; the host audio output plays the role of its
// DAC. It answers at its base port 2x0h..2xFh and 3x0h..3x7h (x from the base).
//
// Through its ports: register select at base+103h, data low/high at base+104h and
// base+105h, sample memory data at base+107h. Registers: 4Ch reset (bit 0 of the
// high byte: run; 0 holds the chip in reset, voices off), 43h/44h sample memory
// address (bits 0-15 low/high byte, bits 16-19 high byte), 0Eh active voices - 1
// (high byte, bits 0-4; 14 at least).
constexpr uint16_t GusRegisterSelect = 0x103;
constexpr uint16_t GusDataLow = 0x104;
constexpr uint16_t GusDataHigh = 0x105;
constexpr uint16_t GusDramData = 0x107;
constexpr uint8_t GusRegReset = 0x4C;
constexpr uint8_t GusRegDramLow = 0x43;
constexpr uint8_t GusRegDramHigh = 0x44;
constexpr uint8_t GusRegActiveVoices = 0x0E;
// The ports it answers at: base .. base+0Fh, and base+100h .. base+107h.
constexpr uint16_t GusLowPortCount = 0x10;
constexpr uint16_t GusHighPorts = 0x100;
constexpr uint16_t GusHighPortCount = 8;
constexpr uint32_t GusDramBytes = 1u << 20;
constexpr uint16_t GusMinVoices = 14;
constexpr uint16_t GusMaxVoices = 32;

// Output rate for a number of active voices: 1,000,000 / (1.619695497 x voices).
uint32_t UltraSoundRateFor(uint16_t activeVoices);

// Host side: puts the card at `port` (2x0h), or removes it (0), powered up in reset.
void UltraSoundInstall(uint16_t port);

// The voices, as the driver programs them once the chip runs. A change takes effect
// at the next frame the chip mixes. Sample memory holds signed 8-bit bytes.
// Side door in Hz, not the voice registers: their 1/512-byte steps play 11000 Hz as 11025.
void UltraSoundVoiceStart(uint16_t voice, uint32_t address, uint16_t length, uint16_t loopStart,
                          uint16_t loopEnd, uint32_t rate);
void UltraSoundVoiceStop(uint16_t voice);
void UltraSoundVoiceRate(uint16_t voice, uint32_t rate);
void UltraSoundVoiceVolume(uint16_t voice, uint8_t volume);    // 0..64
void UltraSoundVoicePanning(uint16_t voice, int8_t panning);   // -64..64
// Byte offset from the sample's start of what is being heard now.
uint16_t UltraSoundVoicePosition(uint16_t voice);
