// The Gravis UltraSound: its ports and registers, the voices' registers, and output rate per voice count.
#pragma once
#include <cstdint>

// The Gravis UltraSound (GF1): 1 MB of sample memory on the card and up to 32
// voices that the chip mixes itself; the host audio output plays the role of its
// DAC. It answers at its base port 2x0h..2xFh and 3x0h..3x7h (x from the base).
//
// Through its ports: voice select at base+102h, register select at base+103h, data
// low/high at base+104h and base+105h (a 16-bit register takes its low byte first
// and changes with the high one; an 8-bit one is the high byte alone), sample memory
// data at base+107h. A register is read by selecting it with 80h added. Registers:
// 4Ch reset (bit 0: run; 0 holds the chip in reset, voices off), 43h/44h sample
// memory address (bits 0-15 low/high byte, bits 16-19 high byte), 0Eh active voices
// - 1 (bits 0-4; 14 at least). The selected voice's: 00h voice control (bit 0
// stopped, bit 1 stop, bit 3 loop; written with bits 0 and 1 clear, the voice starts
// from its current address), 01h frequency control, 02h/03h loop start address,
// 04h/05h end address, 09h volume, 0Ah/0Bh current address, 0Ch pan. An address's
// high register holds its bits 7-19 in bits 0-12, its low register bits 0-6 in bits
// 9-15. A change takes effect at the next frame the chip mixes. Sample memory holds
// signed 8-bit bytes. Reading the current address gives the byte being heard now.
//
// Three voice registers are wider here than on the chip, so that the kit's rates,
// volumes and pans sound exactly as they do on the cards it mixes for itself: the
// chip's frequency control steps in 1/512 of a byte a frame, so 11000 bytes a second
// at 44100 frames would play as 11025; its volume is logarithmic and its pan has 16
// steps. Here frequency control holds bytes a second, volume (high byte) 0 to 64 in
// even steps, and pan 0 (left) to 128 (right), 64 the middle.
constexpr uint16_t GusVoiceSelect = 0x102;
constexpr uint16_t GusRegisterSelect = 0x103;
constexpr uint16_t GusDataLow = 0x104;
constexpr uint16_t GusDataHigh = 0x105;
constexpr uint16_t GusDramData = 0x107;
constexpr uint8_t GusRegRead = 0x80;
constexpr uint8_t GusRegVoiceControl = 0x00;
constexpr uint8_t GusRegFrequency = 0x01;
constexpr uint8_t GusRegLoopStartHigh = 0x02;
constexpr uint8_t GusRegLoopStartLow = 0x03;
constexpr uint8_t GusRegEndHigh = 0x04;
constexpr uint8_t GusRegEndLow = 0x05;
constexpr uint8_t GusRegVolume = 0x09;
constexpr uint8_t GusRegCurrentHigh = 0x0A;
constexpr uint8_t GusRegCurrentLow = 0x0B;
constexpr uint8_t GusRegPan = 0x0C;
constexpr uint8_t GusRegActiveVoices = 0x0E;
constexpr uint8_t GusRegDramLow = 0x43;
constexpr uint8_t GusRegDramHigh = 0x44;
constexpr uint8_t GusRegReset = 0x4C;
constexpr uint8_t GusVoiceStopped = 0x01;
constexpr uint8_t GusVoiceStop = 0x02;
constexpr uint8_t GusVoiceLoop = 0x08;
constexpr uint8_t GusPanMiddle = 64;
// The ports it answers at: base .. base+0Fh, and base+100h .. base+107h.
constexpr uint16_t GusLowPortCount = 0x10;
constexpr uint16_t GusHighPorts = 0x100;
constexpr uint16_t GusHighPortCount = 8;
constexpr uint32_t GusDramBytes = 1u << 20;
constexpr uint16_t GusMinVoices = 14;
constexpr uint16_t GusMaxVoices = 32;

// An address's high and low register words, and the address they hold.
constexpr uint16_t GusAddressHigh(uint32_t address) { return static_cast<uint16_t>(address >> 7 & 0x1FFF); }
constexpr uint16_t GusAddressLow(uint32_t address) { return static_cast<uint16_t>((address & 0x7F) << 9); }

// Output rate for a number of active voices: 1,000,000 / (1.619695497 x voices).
uint32_t UltraSoundRateFor(uint16_t activeVoices);

// Host side: puts the card at `port` (2x0h), or removes it (0), powered up in reset.
void UltraSoundInstall(uint16_t port);
