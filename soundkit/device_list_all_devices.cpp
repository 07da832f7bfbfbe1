// The device list of the full kit: every card family, then No Sound.
#include "soundkit/device_list.h"

#include "soundkit/devices.h"

SoundDevice* const KitDevices[] = {&UltraSoundDevice, &ProAudioSpectrumDevice, &WindowsSoundSystemDevice,
                                   &SoundBlasterDevice, &NoSoundDevice};
const uint16_t KitDeviceCount = sizeof KitDevices / sizeof KitDevices[0];
