// The kit's devices in real time: the timer handler on its thread, the card on the host's audio.
#include "platform/window/window_audio.h"
#include "tests/soundkit/kit_fixture.h"

namespace {

// How far what is heard may drift from the clock: the output's own buffering (one
// pull for the silent sink, three for a host device, which starts with two queued)
// and 50 ms for the host scheduling the output's thread late on a loaded machine.
double AllowedDriftSeconds(uint32_t outputRate) {
    return (AudioOutputOnHostDevice() ? 3.0 : 1.0) * AudioOutputChunkFrames() / outputRate + 0.050;
}

// The position is the one being heard (the output's frames heard, not those mixed),
// exactly; and what is heard keeps to the clock within the drift above.
TEST_F(KitTest, RealTimePositionsFollowWhatIsHeard) {
    for (uint16_t n : {Gus, Sb}) {
        PowerUp("gus,pas,wss,sb", false);
        SoundDevice* d = KitDevices[n];
        SCOPED_TRACE(d->CardTypeNames[0]);
        uint16_t found, position, flag;
        d->DeviceDetect(&found);
        Prepare(d, 0, 60000, 0, 60000);
        const uint32_t outputRate = AudioOutputRate();
        // Nothing mixed ahead yet: the start lands on the next frame the card takes.
        const uint64_t startFrame = AudioOutputTakenFrames();
        const Nanoseconds start = ClockNow();
        ASSERT_EQ(d->DeviceStartSound(0, 11025), 0);
        d->DevicePoll(&flag);
        TimerHook();
        TimerStartDevice(d);
        for (int i = 1; i <= 5; ++i) {
            ClockWaitUntil(start + i * 90000000LL);
            ASSERT_EQ(d->DeviceGetPosition(0, &position), 0);
            uint64_t heard = AudioOutputHeardFrames();
            double seconds = static_cast<double>(ClockNow() - start) / 1e9;
            EXPECT_NEAR(position, static_cast<double>(heard - startFrame) * 11025 / outputRate, 11025 * 0.0015);
            EXPECT_NEAR(static_cast<double>(heard - startFrame) / outputRate, seconds, AllowedDriftSeconds(outputRate));
        }
        TimerStopDevice();
        TimerUnhook();
        d->DeviceClose();
        SoundCardsShutdown();
    }
}

// What is heard lags what the card has been told: a sound started again reads from
// its start until it is heard, never from where the stopped one was. SDL's disk
// driver stands in for a host device, whose queued buffers make the lag.
TEST_F(KitTest, ASoundStartedAgainIsHeardFromItsStart) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    WindowAudioInstall();
    for (uint16_t n : {Gus, Sb}) {
        PowerUp("gus,pas,wss,sb", false);
        SoundDevice* d = KitDevices[n];
        SCOPED_TRACE(d->CardTypeNames[0]);
        uint16_t found, position, flag;
        d->DeviceDetect(&found);
        Prepare(d, 0, 22117, 0, 22117);
        TimerHook();
        TimerStartDevice(d);
        ASSERT_EQ(d->DeviceStartSound(0, 11025), 0);
        ClockWaitUntil(ClockNow() + 400000000);
        ASSERT_EQ(d->DeviceStopSound(0), 0);
        ClockWaitUntil(ClockNow() + 100000000);
        ASSERT_EQ(d->DeviceStartSound(0, 11025), 0);
        d->DevicePoll(&flag);
        const Nanoseconds restart = ClockNow();
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(d->DeviceGetPosition(0, &position), 0);
            double since = static_cast<double>(ClockNow() - restart) / 1e9;
            EXPECT_LE(position, 11025 * (since + 0.005)) << "after " << since << " s";
            ClockWaitUntil(ClockNow() + 2000000);
        }
        EXPECT_TRUE(AudioOutputOnHostDevice());
        TimerStopDevice();
        TimerUnhook();
        d->DeviceClose();
        SoundCardsShutdown();
    }
    AudioOutputSetHostDevice(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

// The timer handler polls on its own thread while the main program works the
// channels; neither waits for ever nor sees a half-changed device.
TEST_F(KitTest, HandlerAndMainProgramShareTheDevice) {
    for (uint16_t n : {Gus, Wss}) {
        PowerUp("gus,pas,wss,sb", false);
        SoundDevice* d = KitDevices[n];
        SCOPED_TRACE(d->CardTypeNames[0]);
        uint16_t found, position;
        d->DeviceDetect(&found);
        Prepare(d, 0, 22117, 0, 22117);
        TimerHook();
        TimerStartDevice(d);
        const Nanoseconds until = ClockNow() + 200000000;
        uint8_t v = 0;
        while (ClockNow() < until) {
            ASSERT_EQ(d->DeviceStartSound(0, 11000u + v), 0);
            ASSERT_EQ(d->DeviceSetVolume(0, static_cast<uint8_t>(v++ % 65)), 0);
            ASSERT_EQ(d->DeviceSetPanning(0, static_cast<int16_t>(v % 129 - 64)), 0);
            ASSERT_EQ(d->DeviceGetPosition(0, &position), 0);
            ASSERT_LT(position, 22117);
        }
        TimerStopDevice();
        TimerUnhook();
        d->DeviceClose();
        SoundCardsShutdown();
    }
}

}  // namespace
