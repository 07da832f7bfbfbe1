// The kit's timer: device polls at its rate, with the standard tick kept going.
#include "kit_fixture.h"
#include "pc/timer_interrupt.h"

namespace {

int BiosTicks = 0;
void CountingBiosHandler() { ++BiosTicks; }

int Polls = 0;
uint16_t CountingPoll(uint16_t* flag) {
    *flag = 0;
    ++Polls;
    return 0;
}

TEST_F(KitTest, TimerPollsTheDeviceAndKeepsTheStandardTickGoing) {
    SetTimerVector(CountingBiosHandler);
    SetTimerDivisor(0);
    BiosTicks = Polls = 0;
    SoundDevice counting = *KitDevices[NoSound];
    counting.DevicePoll = CountingPoll;

    ASSERT_EQ(TimerHook(), 0);
    EXPECT_NE(GetTimerVector(), CountingBiosHandler);
    ClockWaitUntil(ClockNow() + 1000000000);
    EXPECT_EQ(Polls, 0);  // hooked, but no device yet
    EXPECT_NEAR(BiosTicks, 18, 1);

    ASSERT_EQ(TimerStartDevice(&counting), 0);
    ClockWaitUntil(ClockNow() + 1000000000);
    EXPECT_NEAR(Polls, static_cast<int>(KitTimerHz), 1);
    EXPECT_NEAR(BiosTicks, 36, 1);

    ASSERT_EQ(TimerStopDevice(), 0);
    ClockWaitUntil(ClockNow() + 1000000000);
    EXPECT_NEAR(Polls, static_cast<int>(KitTimerHz), 1);

    ASSERT_EQ(TimerUnhook(), 0);
    EXPECT_EQ(GetTimerVector(), CountingBiosHandler);
    int before = BiosTicks;
    ClockWaitUntil(ClockNow() + 1000000000);
    EXPECT_NEAR(BiosTicks - before, 18, 1);  // back at 18.2 Hz
    SetTimerVector(nullptr);
}

}  // namespace
