// The full build's sound configuration, and the detection that picks its device.
#pragma once
#include <cstdint>

// The sound configuration of the full build (every kit device), filled from the
// defaults, detection and the setup screen. -1 means "detect" for the device and
// "leave the record's value" for the rest. The UltraSound-only build has none of it.
extern int16_t SoundDeviceNumber;  // index into the kit's device list
extern int16_t SoundCardType;
extern int16_t SoundPort;
extern int16_t SoundIrq;           // low 8 bits used
extern int16_t SoundDma;           // low 8 bits used
extern uint16_t SoundMixRate;      // Hz
extern uint16_t SoundOutputMode;   // 0: the device chooses; else 5, 6, 9 or 10

// Takes the first device of the list that reports itself present as the current
// device and sets SoundDeviceNumber to it.
void SoundDetect();
