#include "soundkit/timer.h"

#include <atomic>
#include "platform/timer_interrupt.h"

namespace {

std::atomic<bool> Hooked{false};
InterruptHandler Previous = nullptr;
std::atomic<SoundDevice*> Polled{nullptr};
uint32_t Counted = 0;  // timer input counts since the previous handler last ran

void KitTimerHandler() {
    if (SoundDevice* device = Polled.load()) {
        uint16_t flag = 0;
        device->DevicePoll(&flag);
    }
    Counted += KitTimerDivisor;
    if (Counted >= 65536) {
        Counted -= 65536;
        if (Previous) Previous();
    }
}

}  // namespace

uint16_t TimerHook() {
    if (Hooked.exchange(true)) return 0;
    Previous = GetTimerVector();
    Counted = 0;
    SetTimerVector(KitTimerHandler);
    SetTimerDivisor(KitTimerDivisor);
    return 0;
}

uint16_t TimerUnhook() {
    if (!Hooked.exchange(false)) return 0;
    SetTimerDivisor(0);
    SetTimerVector(Previous);
    Previous = nullptr;
    return 0;
}

uint16_t TimerStartDevice(SoundDevice* device) {
    Polled.store(device);
    return 0;
}

uint16_t TimerStopDevice() {
    Polled.store(nullptr);
    return 0;
}
