// The interrupt flag and the machine's turns between the CPU, its handlers and DMA.
#include "pc/interrupts.h"

#include <condition_variable>
#include <mutex>
#include "pc/clock.h"

namespace {

std::mutex Machine;  // real time: the flag and the turn, across host threads
std::condition_variable TurnChanged;
bool Disabled = false;  // the main program's interrupt flag is clear
bool Held = false;      // a handler or a DMA transfer has the machine
void (*Pending)() = nullptr;  // virtual time: raised while interrupts were off
thread_local bool InHandler = false;
thread_local bool DisabledHere = false;  // this thread cleared the flag (the main program)

void RunAsHandler(void (*service)()) {
    InHandler = true;
    service();
    InHandler = false;
}

// Real time: waits until the machine is free for another master; false when
// `wanted` turned false first.
bool TakeTurn(const std::atomic<bool>& wanted) {
    std::unique_lock<std::mutex> lock(Machine);
    TurnChanged.wait(lock, [&] { return (!Disabled && !Held) || !wanted.load(); });
    if (!wanted.load()) return false;
    Held = true;
    return true;
}

void GiveTurnBack() {
    {
        std::lock_guard<std::mutex> lock(Machine);
        Held = false;
    }
    TurnChanged.notify_all();
}

}  // namespace

bool DisableInterrupts() {
    if (InHandler) return false;
    std::unique_lock<std::mutex> lock(Machine);
    TurnChanged.wait(lock, [] { return !Held; });
    bool wereEnabled = !Disabled;
    Disabled = true;
    DisabledHere = true;
    return wereEnabled;
}

void EnableInterrupts() {
    if (InHandler) return;
    void (*pending)() = nullptr;
    {
        std::lock_guard<std::mutex> lock(Machine);
        Disabled = false;
        DisabledHere = false;
        pending = Pending;
        Pending = nullptr;
    }
    TurnChanged.notify_all();
    if (pending) RunAsHandler(pending);
}

void RaiseInterrupt(void (*service)(), const std::atomic<bool>& wanted) {
    if (ClockRunsOnMainThread()) {
        // One thread, in time order: the machine is free unless interrupts are off.
        if (Disabled) {
            Pending = service;
            return;
        }
        RunAsHandler(service);
        return;
    }
    if (!TakeTurn(wanted)) return;
    RunAsHandler(service);
    GiveTurnBack();
}

bool RunDmaTransfer(void (*transfer)(void* context), void* context, const std::atomic<bool>& wanted) {
    // One thread: the transfer runs on the main thread at its moment on the clock.
    if (ClockRunsOnMainThread()) {
        transfer(context);
        return true;
    }
    // Asked for by the master that holds the machine (a driver reading where the
    // card is): nothing else runs meanwhile, so it moves at once.
    if (InHandler || DisabledHere) {
        transfer(context);
        return true;
    }
    if (!TakeTurn(wanted)) return false;
    transfer(context);
    GiveTurnBack();
    return true;
}

void WakeMachineWaiters() {
    { std::lock_guard<std::mutex> lock(Machine); }
    TurnChanged.notify_all();
}

void InterruptsReset() {
    std::lock_guard<std::mutex> lock(Machine);
    Disabled = false;
    DisabledHere = false;
    Held = false;
    Pending = nullptr;
}
