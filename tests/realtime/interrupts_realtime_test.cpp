// CLI and STI in real time: the timer interrupt on its host thread against the main program.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "pc/interrupts.h"
#include "pc/timer_interrupt.h"

namespace {

// Written by the handler; the main program reads them only with interrupts off.
int Entered = 0;
int Left = 0;

void SlowHandler() {
    ++Entered;
    ClockWaitUntil(ClockNow() + 300000);  // long enough for the main program to try CLI meanwhile
    ++Left;
}

TEST(ThreadedInterrupts, OffMeansNoHandlerRunsAndNoneIsCutShort) {
    PcReset(false, 448);
    Entered = Left = 0;
    SetTimerDivisor(1193);  // 1 kHz
    SetTimerVector(SlowHandler);
    int calmRounds = 0;
    for (int round = 0; round < 40; ++round) {
        ClockWaitUntil(ClockNow() + 2000000);
        ASSERT_TRUE(DisableInterrupts());
        EXPECT_EQ(Entered, Left) << "CLI returned while a handler was still running";
        const int before = Entered;
        ClockWaitUntil(ClockNow() + 3000000);  // three periods with interrupts off
        calmRounds += Entered == before;
        EXPECT_EQ(Entered, before) << "a handler ran with interrupts off";
        EnableInterrupts();
    }
    EXPECT_EQ(calmRounds, 40);
    ClockWaitUntil(ClockNow() + 20000000);
    DisableInterrupts();
    const int delivered = Left;
    EnableInterrupts();
    SetTimerVector(nullptr);
    SetTimerDivisor(0);
    // 40 rounds of 2 ms enabled at 1 kHz: about 80, and never none.
    EXPECT_GT(delivered, 20);
}

}  // namespace
