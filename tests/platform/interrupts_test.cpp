// CLI and STI on virtual time: the timer interrupt on the one clock.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "pc/interrupts.h"
#include "pc/timer_interrupt.h"

namespace {

int Ticks = 0;
bool WasOffInside = false;
void CountingHandler() {
    ++Ticks;
    WasOffInside = !DisableInterrupts();  // a handler runs with interrupts off already
    EnableInterrupts();                   // and STI inside it does not end the handler's turn
}

class VirtualInterrupts : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        Ticks = 0;
        SetTimerDivisor(11932);  // 100 Hz
        SetTimerVector(CountingHandler);
    }
    void TearDown() override {
        SetTimerVector(nullptr);
        SetTimerDivisor(0);
    }
};

TEST_F(VirtualInterrupts, TheTimerWaitsWhileTheyAreOffAndOneRequestIsKept) {
    ClockWaitUntil(100500000);  // a period is a little over 10 ms
    EXPECT_EQ(Ticks, 10);
    EXPECT_TRUE(WasOffInside);
    ASSERT_TRUE(DisableInterrupts());
    ClockWaitUntil(200500000);
    EXPECT_EQ(Ticks, 10);  // ten periods passed with interrupts off
    EnableInterrupts();
    EXPECT_EQ(Ticks, 11);  // the one request kept, delivered at STI
    ClockWaitUntil(300500000);
    EXPECT_EQ(Ticks, 21);
}

TEST_F(VirtualInterrupts, CliReportsWhatItFoundSoGuardsNest) {
    EXPECT_TRUE(DisableInterrupts());
    EXPECT_FALSE(DisableInterrupts());  // an inner guard finds them off and leaves them so
    ClockWaitUntil(50000000);
    EXPECT_EQ(Ticks, 0);
    EnableInterrupts();
    EXPECT_EQ(Ticks, 1);
}

}  // namespace
