// The kit's devices in search order, as the build's form of the kit lists them.
#pragma once
#include <cstdint>
#include "soundkit/sound_device.h"

// The kit's devices in search order. The full kit: 0 UltraSound, 1 Pro Audio
// Spectrum, 2 Windows Sound System, 3 Sound Blaster, 4 No Sound. The UltraSound-only
// kit: the UltraSound alone.
extern SoundDevice* const KitDevices[];
extern const uint16_t KitDeviceCount;
