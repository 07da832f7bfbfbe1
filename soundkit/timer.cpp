// The kit's IRQ 0 handler: polling the device, passing the standard tick to the handler before.
#include "soundkit/timer.h"

#include "pc/timer_interrupt.h"
#include "soundkit/interrupts_off.h"

namespace {

// Shared with the handler; the main program changes them with interrupts off.
bool Hooked = false;
InterruptHandler Previous = nullptr;
SoundDevice* Polled = nullptr;
uint32_t Counted = 0;  // timer input counts since the previous handler last ran

void KitTimerHandler() {
    if (Polled) {
        uint16_t flag = 0;
        Polled->DevicePoll(&flag);
    }
    Counted += KitTimerDivisor;
    if (Counted >= 65536) {
        Counted -= 65536;
        if (Previous) Previous();
    }
}

}  // namespace

uint16_t TimerHook() {
    InterruptsOff guard;
    if (Hooked) return 0;
    Hooked = true;
    Previous = GetTimerVector();
    Counted = 0;
    SetTimerVector(KitTimerHandler);
    SetTimerDivisor(KitTimerDivisor);
    return 0;
}

uint16_t TimerUnhook() {
    InterruptsOff guard;
    if (!Hooked) return 0;
    Hooked = false;
    SetTimerDivisor(0);
    SetTimerVector(Previous);
    Previous = nullptr;
    return 0;
}

uint16_t TimerStartDevice(SoundDevice* device) {
    InterruptsOff guard;
    Polled = device;
    return 0;
}

uint16_t TimerStopDevice() {
    InterruptsOff guard;
    Polled = nullptr;
    return 0;
}
