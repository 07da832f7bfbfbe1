#include "soundkit/device_list.h"

#include "soundkit/devices.h"

#ifdef KIT_ULTRASOUND_ONLY
SoundDevice* const KitDevices[] = {&UltraSoundDevice};
#else
SoundDevice* const KitDevices[] = {&UltraSoundDevice, &ProAudioSpectrumDevice, &WindowsSoundSystemDevice,
                                   &SoundBlasterDevice, &NoSoundDevice};
#endif
const uint16_t KitDeviceCount = sizeof KitDevices / sizeof KitDevices[0];
