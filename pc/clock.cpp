// The run's one clock in virtual or real time: waits, charges and the periodic device work on it.
#include "pc/clock.h"

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include "pc/dos_exit.h"

namespace {

struct Periodic {
    std::atomic<bool> Active{false};
    std::atomic<Nanoseconds> Period{0};
    Nanoseconds Next = 0;  // virtual time only
    ClockTick Tick = nullptr;
    std::thread Thread;    // real time only
};

constexpr int MaxPeriodic = 8;
std::array<Periodic, MaxPeriodic> Slots;

bool IsVirtual = true;
Nanoseconds VirtualNow = 0;
ClockSleep MainThreadSleep = nullptr;  // real time on the main thread: the host's sleep
// A host that stopped the main thread for long (a hidden tab) gets no burst of
// catch-up work older than this.
constexpr Nanoseconds MainThreadMaxLag = 100000000;
std::chrono::steady_clock::time_point RealStart = std::chrono::steady_clock::now();

void SleepUntilReal(Nanoseconds when) {
    auto target = RealStart + std::chrono::nanoseconds(when);
    timespec ts;
    auto sinceEpoch = target.time_since_epoch();
    ts.tv_sec = static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
    ts.tv_nsec = static_cast<long>((sinceEpoch - std::chrono::seconds(ts.tv_sec)).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
    }
}

void RunPeriodicThread(Periodic* slot) {
    Nanoseconds next = ClockNow() + slot->Period.load();
    while (slot->Active.load()) {
        SleepUntilReal(next);
        if (!slot->Active.load()) break;
        slot->Tick(next);
        next += slot->Period.load();
        Nanoseconds now = ClockNow();
        if (next < now) next = now;  // fell behind (a stopped process): no burst of catch-up ticks
    }
}

// The moment of the tick now running (-1: none): its work is not done until it returns.
Nanoseconds Running = -1;

// Virtual time: run every event due up to `until`, earliest first.
void RunDueEvents(Nanoseconds until) {
    for (;;) {
        Periodic* earliest = nullptr;
        for (Periodic& p : Slots)
            if (p.Active.load() && p.Next <= until && (!earliest || p.Next < earliest->Next)) earliest = &p;
        if (!earliest) return;
        Nanoseconds when = earliest->Next;
        earliest->Next += earliest->Period.load();
        if (IsVirtual) VirtualNow = when;
        Running = when;
        earliest->Tick(when);
        Running = -1;
    }
}

// Runs what is due by now, but not past `until`, nor older than the lag before it.
void RunDueOnMainThread(Nanoseconds until) {
    Nanoseconds now = ClockNow();
    Nanoseconds last = now < until ? now : until;
    for (Periodic& p : Slots)
        if (p.Active.load() && p.Next < last - MainThreadMaxLag) p.Next = last - MainThreadMaxLag;
    RunDueEvents(last);
}

void WaitOnMainThread(Nanoseconds when) {
    for (;;) {
        RunDueOnMainThread(when);
        Nanoseconds now = ClockNow();
        if (now >= when) return;
        Nanoseconds due = ClockNextDue();
        Nanoseconds wake = due >= 0 && due < when ? due : when;
        if (wake > now) MainThreadSleep(wake - now);
    }
}

}  // namespace

static_assert(std::chrono::steady_clock::period::den >= 1000000000, "nanosecond clock");
static_assert(std::is_same_v<std::chrono::steady_clock::duration, std::chrono::nanoseconds>);

Nanoseconds ClockNow() {
    if (IsVirtual) return VirtualNow;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - RealStart).count();
}

bool ClockIsVirtual() { return IsVirtual; }

bool ClockRunsOnMainThread() { return IsVirtual || MainThreadSleep; }

void ClockWaitUntil(Nanoseconds when) {
    if (MainThreadSleep) {
        WaitOnMainThread(when);
        return;
    }
    if (!IsVirtual) {
        SleepUntilReal(when);
        return;
    }
    if (when <= VirtualNow) return;
    if (when > ClockEnd) {
        HostFailure("virtual time ran out: a headless run lasts 146 years at most");
        DosExit(2);
    }
    RunDueEvents(when);
    VirtualNow = when;
}

void ClockCharge(Nanoseconds cost) {
    if (IsVirtual)
        ClockWaitUntil(VirtualNow + cost);
    else if (MainThreadSleep)
        RunDueOnMainThread(ClockNow());
}

int ClockAddPeriodic(Nanoseconds period, ClockTick tick) {
    for (int id = 0; id < MaxPeriodic; ++id) {
        Periodic& p = Slots[static_cast<size_t>(id)];
        if (p.Active.load() || p.Thread.joinable()) continue;
        p.Period.store(period);
        p.Tick = tick;
        p.Next = ClockNow() + period;
        p.Active.store(true);
        if (!ClockRunsOnMainThread()) p.Thread = std::thread(RunPeriodicThread, &p);
        return id;
    }
    return -1;
}

void ClockSetPeriod(int id, Nanoseconds period) {
    if (id < 0 || id >= MaxPeriodic) return;
    Periodic& p = Slots[static_cast<size_t>(id)];
    if (ClockRunsOnMainThread() && p.Active.load()) p.Next = p.Next - p.Period.load() + period;
    p.Period.store(period);
}

void ClockRemovePeriodic(int id) {
    if (id < 0 || id >= MaxPeriodic) return;
    Periodic& p = Slots[static_cast<size_t>(id)];
    p.Active.store(false);
    if (p.Thread.joinable()) {
        if (p.Thread.get_id() == std::this_thread::get_id())
            p.Thread.detach();
        else
            p.Thread.join();
    }
}

Nanoseconds ClockNextDue() {
    Nanoseconds due = Running;
    for (const Periodic& p : Slots)
        if (p.Active.load() && (due < 0 || p.Next < due)) due = p.Next;
    return due;
}

void ClockReset(bool isVirtual, Nanoseconds start) {
    for (int id = 0; id < MaxPeriodic; ++id) ClockRemovePeriodic(id);
    IsVirtual = isVirtual;
    VirtualNow = isVirtual ? start : 0;
    MainThreadSleep = nullptr;
    RealStart = std::chrono::steady_clock::now();
}

void ClockRunOnMainThread(ClockSleep sleep) { MainThreadSleep = sleep; }
