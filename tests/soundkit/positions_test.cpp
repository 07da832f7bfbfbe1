// Play positions on every card: rate and loop, restarts, one-shot ends, rate changes, two voices.
#include "kit_fixture.h"

namespace {

// Where a sample started at output frame 0 plays `frames` later: rate x time,
// whole bytes, back into the loop after its end.
uint16_t Expected(uint64_t frames, uint32_t rate, uint32_t outputRate, uint16_t loopStart, uint16_t loopEnd) {
    uint64_t p = frames * rate / outputRate;
    if (p >= loopEnd) p = loopStart + (p - loopStart) % (loopEnd - loopStart);
    return static_cast<uint16_t>(p);
}

uint64_t FramesBy(Nanoseconds t, Nanoseconds open, uint32_t outputRate) {
    return static_cast<uint64_t>((t - open) * outputRate / 1000000000);
}

class HeadlessPositions : public KitTest, public ::testing::WithParamInterface<uint16_t> {};

// Headless, the card mixes in step with virtual time: the position heard is exact.
TEST_P(HeadlessPositions, AdvanceAtTheRateSetAndLoopAtTheLoopEnd) {
    SoundDevice* d = KitDevices[GetParam()];
    uint16_t found;
    ASSERT_EQ(d->DeviceDetect(&found), 0);
    ASSERT_EQ(found, 1);
    const Nanoseconds open = ClockNow();
    const struct {
        uint16_t Length, LoopStart, LoopEnd;
        uint32_t Rate;
    } cases[] = {{22117, 0, 22117, 11000}, {6000, 1000, 5000, 22050}, {3000, 0, 3000, 40000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rate);
        Prepare(d, 0, c.Length, c.LoopStart, c.LoopEnd);
        const Nanoseconds start = ClockNow();
        const uint32_t outputRate = AudioOutputRate();
        ASSERT_EQ(d->DeviceStartSound(0, c.Rate), 0);
        uint16_t flag;
        d->DevicePoll(&flag);
        ASSERT_EQ(TimerHook(), 0);
        ASSERT_EQ(TimerStartDevice(d), 0);
        for (Nanoseconds t : {1000000LL, 37000001LL, 500000000LL, 1999999999LL, 2010000000LL, 3456789012LL}) {
            ClockWaitUntil(start + t);
            uint16_t position = 0;
            ASSERT_EQ(d->DeviceGetPosition(0, &position), 0);
            EXPECT_EQ(position, Expected(FramesBy(start + t, start, outputRate), c.Rate, outputRate, c.LoopStart,
                                         c.LoopEnd))
                << t;
        }
        TimerStopDevice();
        TimerUnhook();
        ASSERT_EQ(d->DeviceClose(), 0);
    }
    (void)open;
}

INSTANTIATE_TEST_SUITE_P(Cards, HeadlessPositions, ::testing::Values(Gus, Pas, Wss, Sb));

// A sound started again after a stop is heard from its start: until it is, its
// position is 0, never where the stopped sound was (a DMA card mixes ahead of what
// is heard, so the start lies ahead too).
TEST_P(HeadlessPositions, ASoundStartedAgainReadsFromItsStartNotFromWhereTheOldOneStopped) {
    SoundDevice* d = KitDevices[GetParam()];
    uint16_t found, flag, position = 0;
    ASSERT_EQ(d->DeviceDetect(&found), 0);
    Prepare(d, 0, 22117, 0, 22117);
    ASSERT_EQ(TimerHook(), 0);
    ASSERT_EQ(TimerStartDevice(d), 0);
    ASSERT_EQ(d->DeviceStartSound(0, 11000), 0);
    ClockWaitUntil(ClockNow() + 500000000);
    ASSERT_EQ(d->DeviceStopSound(0), 0);
    ClockWaitUntil(ClockNow() + 100000000);
    d->DeviceGetPosition(0, &position);
    EXPECT_GT(position, 5000);
    ASSERT_EQ(d->DeviceStartSound(0, 11000), 0);
    d->DevicePoll(&flag);
    for (int step = 0; step < 10; ++step) {
        d->DeviceGetPosition(0, &position);
        EXPECT_LT(position, 11000 / 70) << "after " << step << " ms";
        ClockWaitUntil(ClockNow() + 1000000);
    }
}

TEST_F(KitTest, OneShotStopsAtItsEndAndStopHoldsThePosition) {
    SoundDevice* d = KitDevices[Sb];
    uint16_t found, flag, position;
    d->DeviceDetect(&found);
    Prepare(d, 0, 1000, 0, 0);
    ASSERT_EQ(d->DeviceStartSound(0, 44100), 0);
    d->DevicePoll(&flag);
    TimerHook();
    TimerStartDevice(d);
    ClockWaitUntil(ClockNow() + 100000000);  // 4410 bytes' time
    d->DeviceGetPosition(0, &position);
    EXPECT_EQ(position, 1000);
    ASSERT_EQ(d->DeviceStartSound(0, 11025), 0);  // from 0 again once heard
    ClockWaitUntil(ClockNow() + 50000000);
    d->DeviceGetPosition(0, &position);
    uint16_t stopped = position;
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, 552);
    ASSERT_EQ(d->DeviceStopSound(0), 0);
    ClockWaitUntil(ClockNow() + 50000000);
    d->DeviceGetPosition(0, &position);
    EXPECT_GE(position, stopped);
    EXPECT_LT(position, stopped + 200);  // at most what was mixed ahead
    uint16_t held = position;
    ClockWaitUntil(ClockNow() + 50000000);
    d->DeviceGetPosition(0, &position);
    EXPECT_EQ(position, held);
}

TEST_F(KitTest, RateChangesKeepThePositionContinuous) {
    SoundDevice* d = KitDevices[Gus];
    uint16_t found, position;
    d->DeviceDetect(&found);
    Prepare(d, 0, 60000, 0, 60000);
    const Nanoseconds start = ClockNow();
    ASSERT_EQ(d->DeviceStartSound(0, 10000), 0);
    ClockWaitUntil(start + 1000000000);
    ASSERT_EQ(d->DeviceSetRate(0, 20000), 0);
    ClockWaitUntil(start + 2000000000);
    d->DeviceGetPosition(0, &position);
    EXPECT_NEAR(position, 30000, 1);
}

TEST_F(KitTest, TwoUltraSoundVoicesPerChannelPlayTheSame) {
    KitOptions.OneUltraSoundVoicePerChannel = false;
    SoundDevice* d = KitDevices[Gus];
    uint16_t found, position;
    d->DeviceDetect(&found);
    Prepare(d, 0, 22117, 0, 22117);
    for (int lap = 0; lap < 3; ++lap) {
        const Nanoseconds start = ClockNow();
        ASSERT_EQ(d->DeviceStartSound(0, 11000), 0);
        ClockWaitUntil(start + 500000000);
        d->DeviceGetPosition(0, &position);
        EXPECT_EQ(position, Expected(FramesBy(start + 500000000, 0, 44100) - FramesBy(start, 0, 44100), 11000,
                                     44100, 0, 22117));
    }
}

}  // namespace
