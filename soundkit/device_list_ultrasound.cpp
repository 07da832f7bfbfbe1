// The device list of the UltraSound-only kit.
#include "soundkit/device_list.h"

#include "soundkit/devices.h"

SoundDevice* const KitDevices[] = {&UltraSoundDevice};
const uint16_t KitDeviceCount = sizeof KitDevices / sizeof KitDevices[0];
