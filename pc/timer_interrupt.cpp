// The timer vector and divisor, and IRQ 0 carried on the clock while a handler is installed.
#include "pc/timer_interrupt.h"

#include <atomic>
#include "pc/clock.h"
#include "pc/dos_exit.h"
#include "pc/interrupts.h"
#include "pc/trace.h"

namespace {

std::atomic<InterruptHandler> Vector{nullptr};
std::atomic<bool> Ticking{false};  // a raised IRQ 0 still wants delivering
uint16_t Divisor = 0;
int TickId = -1;
bool CleanupRegistered = false;

Nanoseconds PeriodOf(uint16_t divisor) {
    uint32_t counts = divisor == 0 ? 65536u : divisor;
    return static_cast<Nanoseconds>(counts) * 1000000000LL / TimerInputHz;
}

void ServeIrq0() {
    InterruptHandler handler = Vector.load();
    if (handler) handler();
}

void RaiseIrq0(Nanoseconds) { RaiseInterrupt(ServeIrq0, Ticking); }

// The BIOS handler does nothing the system can see, so the clock only carries
// IRQ 0 while someone else's handler is installed.
void StopTimer() {
    Ticking = false;
    WakeMachineWaiters();
    if (TickId >= 0) ClockRemovePeriodic(TickId);
    TickId = -1;
}

}  // namespace

InterruptHandler GetTimerVector() { return Vector.load(); }

void SetTimerVector(InterruptHandler handler) {
    Trace("SetTimerVector %s", handler ? "handler" : "BIOS");
    Vector.store(handler);
    if (!handler) {
        StopTimer();
        return;
    }
    if (!CleanupRegistered) {
        AtDosExit(StopTimer);
        CleanupRegistered = true;
    }
    if (TickId < 0) {
        Ticking = true;
        TickId = ClockAddPeriodic(PeriodOf(Divisor), RaiseIrq0);
    }
}

void SetTimerDivisor(uint16_t divisor) {
    Divisor = divisor;
    if (TickId >= 0) ClockSetPeriod(TickId, PeriodOf(divisor));
}
