// The real clock with its periodic work on the main thread, as a host with one thread (the browser) runs it.
#include <gtest/gtest.h>

#include <thread>
#include <vector>
#include "pc/clock.h"
#include "pc/interrupts.h"
#include "pc/timer_interrupt.h"

namespace {

constexpr Nanoseconds Ms = 1000000;

struct Tick {
    int Which;
    Nanoseconds When;
    std::thread::id Thread;
};
std::vector<Tick> Ticks;
std::vector<Nanoseconds> Sleeps;

void TickA(Nanoseconds when) { Ticks.push_back({0, when, std::this_thread::get_id()}); }
void TickB(Nanoseconds when) { Ticks.push_back({1, when, std::this_thread::get_id()}); }

// The host's sleep: really sleeps, as the browser's timer does.
void HostSleep(Nanoseconds duration) {
    Sleeps.push_back(duration);
    std::this_thread::sleep_for(std::chrono::nanoseconds(duration));
}

// Keeps the main thread busy without a wait, as a program with left Shift held does.
void Busy(Nanoseconds duration) {
    Nanoseconds until = ClockNow() + duration;
    while (ClockNow() < until) {
    }
}

int Count(int which) {
    int n = 0;
    for (const Tick& t : Ticks) n += t.Which == which;
    return n;
}

class MainThreadClock : public ::testing::Test {
protected:
    void SetUp() override {
        Ticks.clear();
        Sleeps.clear();
        ClockReset(false);
        ClockRunOnMainThread(HostSleep);
    }
    void TearDown() override { ClockReset(true); }
};

TEST_F(MainThreadClock, WaitsRunThePeriodicWorkOnTheMainThreadInTimeOrder) {
    int a = ClockAddPeriodic(3 * Ms, TickA);
    int b = ClockAddPeriodic(5 * Ms, TickB);
    Nanoseconds start = ClockNow();
    ClockWaitUntil(start + 60 * Ms);
    EXPECT_GE(ClockNow(), start + 60 * Ms);

    // Each tick at its own time, however late the host woke us: 20 and 12 of them.
    EXPECT_EQ(Count(0), 20);
    EXPECT_EQ(Count(1), 12);
    for (size_t i = 0; i < Ticks.size(); ++i) {
        EXPECT_EQ(Ticks[i].Thread, std::this_thread::get_id());
        if (i > 0) {
            EXPECT_LE(Ticks[i - 1].When, Ticks[i].When);
        }
    }
    // The host is asked to sleep only up to the next piece of work.
    ASSERT_FALSE(Sleeps.empty());
    for (Nanoseconds s : Sleeps) {
        EXPECT_GT(s, 0);
        EXPECT_LE(s, 5 * Ms);
    }
    ClockRemovePeriodic(a);
    ClockRemovePeriodic(b);
}

TEST_F(MainThreadClock, WorkWithoutAWaitStillGetsItsTicks) {
    Nanoseconds start = ClockNow();
    int a = ClockAddPeriodic(2 * Ms, TickA);
    Busy(30 * Ms);
    EXPECT_EQ(Count(0), 0);  // nothing runs behind the program's back
    ClockCharge(0);
    // Every tick due by the charge, and none that was not: a loaded machine may read
    // the clock well after the 30 ms.
    EXPECT_GE(Count(0), 15);
    EXPECT_LE(Count(0), (ClockNow() - start) / (2 * Ms));
    EXPECT_TRUE(Sleeps.empty());
    ClockRemovePeriodic(a);
}

TEST_F(MainThreadClock, AfterALongStopOnlyTheLastTenthOfASecondIsCaughtUp) {
    int a = ClockAddPeriodic(1 * Ms, TickA);
    Busy(400 * Ms);  // a hidden tab: the browser gave the page no turn
    ClockCharge(0);
    EXPECT_GE(Count(0), 95);
    EXPECT_LE(Count(0), 110);
    ClockRemovePeriodic(a);
}

TEST_F(MainThreadClock, ChangedPeriodTakesEffectFromTheNextTick) {
    int a = ClockAddPeriodic(10 * Ms, TickA);
    ClockSetPeriod(a, 2 * Ms);
    Nanoseconds start = ClockNow();
    ClockWaitUntil(start + 20 * Ms);
    EXPECT_EQ(Count(0), 10);
    ClockRemovePeriodic(a);
}

int Irq0Served = 0;
void CountIrq0() { ++Irq0Served; }

// One thread: an interrupt that comes while they are off waits for STI, as on a
// PC, instead of waiting for a turn no other thread could give.
TEST_F(MainThreadClock, TimerInterruptsWhileOffAreKeptUntilEnabled) {
    InterruptsReset();
    Irq0Served = 0;
    SetTimerDivisor(11932);  // 100 Hz
    SetTimerVector(CountIrq0);
    ASSERT_TRUE(DisableInterrupts());
    ClockWaitUntil(ClockNow() + 35 * Ms);
    EXPECT_EQ(Irq0Served, 0);
    EnableInterrupts();
    EXPECT_EQ(Irq0Served, 1);  // the controller keeps one
    ClockWaitUntil(ClockNow() + 35 * Ms);
    EXPECT_GE(Irq0Served, 4);
    SetTimerVector(nullptr);
    SetTimerDivisor(0);
}

// The next moment due, as a wait that must not sleep past the work would ask for it:
// in virtual time, where the moments are exact.
TEST(ClockNextDue, IsTheEarliestTickOnTheClockOrNoneAtAll) {
    ClockReset(true, 0);
    EXPECT_EQ(ClockNextDue(), -1);
    int a = ClockAddPeriodic(7 * Ms, TickA);
    int b = ClockAddPeriodic(3 * Ms, TickB);
    struct Step {
        const char* What;
        void (*Do)(int a, int b);
        Nanoseconds Due;
    };
    const Step steps[] = {
        {"both added", [](int, int) {}, 3 * Ms},
        {"the shorter ran once", [](int, int) { ClockWaitUntil(4 * Ms); }, 6 * Ms},
        {"the shorter ran twice", [](int, int) { ClockWaitUntil(6 * Ms + 1); }, 7 * Ms},
        {"the longer taken off", [](int a, int) { ClockRemovePeriodic(a); }, 9 * Ms},
        {"the shorter made shorter", [](int, int b) { ClockSetPeriod(b, 1 * Ms); }, 7 * Ms},
        {"the last taken off", [](int, int b) { ClockRemovePeriodic(b); }, -1},
    };
    for (const Step& s : steps) {
        s.Do(a, b);
        EXPECT_EQ(ClockNextDue(), s.Due) << s.What;
    }
}

// A tick's work is not done until it returns: while it runs, it is what is due next.
Nanoseconds SeenDue = 0;
void NoteDue(Nanoseconds) { SeenDue = ClockNextDue(); }

TEST(ClockNextDue, IsTheRunningTicksOwnMomentWhileItRuns) {
    ClockReset(true, 0);
    int a = ClockAddPeriodic(2 * Ms, NoteDue);
    int b = ClockAddPeriodic(3 * Ms, TickB);
    ClockWaitUntil(2 * Ms);
    EXPECT_EQ(SeenDue, 2 * Ms);
    EXPECT_EQ(ClockNextDue(), 3 * Ms);
    ClockRemovePeriodic(a);
    ClockRemovePeriodic(b);
}

}  // namespace
