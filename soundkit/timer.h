#pragma once
#include <cstdint>
#include "soundkit/sound_device.h"

// The kit's timer service on IRQ 0. Each returns 0 or an error code.
uint16_t TimerHook();                            // the kit's handler on IRQ 0
uint16_t TimerUnhook();                          // previous handler, standard rate
uint16_t TimerStartDevice(SoundDevice* device);  // handler polls the device
uint16_t TimerStopDevice();
