// The kit's device records, one per card family and No Sound.
#pragma once
#include "soundkit/sound_device.h"

// The kit's device records.
extern SoundDevice UltraSoundDevice;
extern SoundDevice ProAudioSpectrumDevice;
extern SoundDevice WindowsSoundSystemDevice;
extern SoundDevice SoundBlasterDevice;
extern SoundDevice NoSoundDevice;
