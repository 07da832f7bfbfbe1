// The kit's timer service on IRQ 0, and the rate it runs at.
#pragma once
#include <cstdint>
#include "pc/clock.h"
#include "pc/timer_interrupt.h"
#include "soundkit/sound_device.h"

// The kit's timer service on IRQ 0. Each returns 0 or an error code.
uint16_t TimerHook();                            // the kit's handler on IRQ 0
uint16_t TimerUnhook();                          // previous handler, standard rate
uint16_t TimerStartDevice(SoundDevice* device);  // handler polls the device
uint16_t TimerStopDevice();

// The rate the hooked timer runs at; the handler passes the standard 18.2 Hz on
// to the handler before it.
constexpr uint32_t KitTimerHz = 200;
constexpr uint16_t KitTimerDivisor = static_cast<uint16_t>(TimerInputHz / KitTimerHz);
constexpr Nanoseconds KitTimerPeriod = KitTimerDivisor * 1000000000LL / TimerInputHz;
