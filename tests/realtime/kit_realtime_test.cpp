// The kit's devices in real time: the timer handler on its thread, the card on the host's audio.
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include "cards/dma_playback.h"
#include "host/window/window_audio.h"
#include "tests/soundkit/kit_fixture.h"
#include "tests/support/pulse_server.h"

namespace {

// Bytes of the 11025-per-second loop played from output frame `from` to `to`.
double LoopBytes(uint64_t to, uint64_t from, uint32_t outputRate) {
    return to > from ? static_cast<double>(to - from) * 11025 / outputRate : 0;
}

// How far what is heard may drift from the clock: the output's own buffering (one
// pull for the silent sink, three for a host device, which starts with two queued)
// and 50 ms for the host scheduling the output's thread late on a loaded machine.
double AllowedDriftSeconds(uint32_t outputRate) {
    return (AudioOutputOnHostDevice() ? 3.0 : 1.0) * AudioOutputChunkFrames() / outputRate + 0.050;
}

// A 60000-byte loop started at 11025 bytes a second with the timer polling; gives
// the clock at the start and the output frames it may land on.
class RealTimeKit : public KitTest {
protected:
    Nanoseconds StartPlaying(SoundDevice* d, uint64_t* startFrame, uint64_t* startLatest);
};

Nanoseconds RealTimeKit::StartPlaying(SoundDevice* d, uint64_t* startFrame, uint64_t* startLatest) {
    uint16_t found, flag;
    d->DeviceDetect(&found);
    Prepare(d, 0, 60000, 0, 60000);
    // Nothing mixed ahead yet: the start lands on the next frame the card takes, which
    // is later when the output's thread takes a chunk meanwhile; a DMA card reads
    // ahead of what the output took, as the clock runs.
    *startFrame = AudioOutputTakenFrames();
    const Nanoseconds start = ClockNow();
    EXPECT_EQ(d->DeviceStartSound(0, 11025), 0);
    *startLatest = std::max(AudioOutputTakenFrames(), DmaPlaybackFramesRead());
    d->DevicePoll(&flag);
    TimerHook();
    TimerStartDevice(d);
    return start;
}

// The position is the one being heard (the output's frames heard, not those mixed),
// exactly; and what is heard keeps to the clock within the drift above.
TEST_F(RealTimeKit, PositionsFollowWhatIsHeard) {
    for (uint16_t n : {Gus, Sb}) {
        PowerUp("gus,pas,wss,sb", false);
        SoundDevice* d = KitDevices[n];
        SCOPED_TRACE(d->CardTypeNames[0]);
        uint16_t position;
        uint64_t startFrame, startLatest;
        const Nanoseconds start = StartPlaying(d, &startFrame, &startLatest);
        const uint32_t outputRate = AudioOutputRate();
        for (int i = 1; i <= 5; ++i) {
            ClockWaitUntil(start + i * 90000000LL);
            // The output thread may take a chunk between two readings: the position
            // lies between what was heard just before and just after it.
            uint64_t before = AudioOutputHeardFrames();
            ASSERT_EQ(d->DeviceGetPosition(0, &position), 0);
            uint64_t heard = AudioOutputHeardFrames();
            double seconds = static_cast<double>(ClockNow() - start) / 1e9;
            EXPECT_GE(position, LoopBytes(before, startLatest, outputRate) - 11025 * 0.0015);
            EXPECT_LE(position, LoopBytes(heard, startFrame, outputRate) + 11025 * 0.0015);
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
TEST_F(RealTimeKit, ASoundStartedAgainIsHeardFromItsStart) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    WindowAudioChoose(HostAudioKind::Sdl, 10);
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
            // The disk driver takes sound about 13 % faster than it plays, and what is
            // heard follows what it takes; the stopped sound stood near 4400.
            EXPECT_LE(position, 11025 * (1.2 * since + 0.005)) << "after " << since << " s";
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

// The host's audio paths: SDL's, whose hold is measured as it fills, and PulseAudio's
// own, heard by the server's clock; the position is what the path has let out,
// whatever pace the device keeps. SDL's disk driver sleeps whole milliseconds per
// chunk, so at 5 ms chunks (220 frames) it takes sound faster than it plays;
// positions then run ahead of the clock with it.
TEST_F(RealTimeKit, HostAudioPathsHoldWhatTheyTookAndLetOutThePosition) {
    NullSinkServer pulse;
    const std::string disk = ::testing::TempDir() + "retrace-disk-audio-" + std::to_string(getpid()) + ".raw";
    const struct {
        const char* Name;
        HostAudioKind Kind;
        const char* SdlDriver;
        uint32_t LatencyMs;
        bool Available;
    } paths[] = {{"disk", HostAudioKind::Sdl, "disk", 10, true},
                 {"SDL pulseaudio", HostAudioKind::Sdl, "pulseaudio", 20, pulse.Running()},
                 {"PulseAudio", HostAudioKind::PulseAudio, "dummy", 20, pulse.Running()}};
    for (const auto& path : paths) {
        SCOPED_TRACE(path.Name);
        if (!path.Available) {
            RecordProperty(std::string(path.Name) + " skipped", "no server");
            continue;
        }
        setenv("SDL_AUDIODRIVER", path.SdlDriver, 1);
        setenv("SDL_DISKAUDIOFILE", disk.c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + pulse.Socket).c_str(), 1);
        PowerUp("gus,pas,wss,sb", false);
        WindowAudioChoose(path.Kind, path.LatencyMs);
        WindowAudioInstall();
        SoundDevice* d = KitDevices[Sb];
        uint16_t position;
        uint64_t startFrame, startLatest;
        StartPlaying(d, &startFrame, &startLatest);
        ASSERT_TRUE(AudioOutputOnHostDevice());
        // As the window waits before its next frame, for a sink slow to start.
        AudioOutputAwaitStart();
        const Nanoseconds playing = ClockNow();
        const uint64_t heardAtStart = AudioOutputHeardFrames();
        const uint32_t outputRate = AudioOutputRate();
        const bool serverClock = path.Kind == HostAudioKind::PulseAudio;
        uint64_t heard = 0, taken = 0;
        for (int i = 1; i <= 15; ++i) {
            ClockWaitUntil(playing + i * 100000000LL);
            // The audio thread may pull between two readings: the position lies
            // between what was heard just before and just after it.
            uint64_t before = AudioOutputHeardFrames();
            ASSERT_EQ(d->DeviceGetPosition(0, &position), 0);
            heard = AudioOutputHeardFrames();
            taken = AudioOutputTakenFrames();
            EXPECT_LE(before, heard);
            EXPECT_LE(heard, taken);
            // By the server's clock the path holds at most its queue and the sink's
            // own latency (as much again); else what the first burst measured.
            EXPECT_LE(taken - heard, serverClock ? 2 * AudioOutputChunkFrames() : AudioOutputHostHeldFrames());
            if (before >= startFrame) {
                EXPECT_GE(position, LoopBytes(before, startLatest, outputRate) - 11025 * 0.0015);
                EXPECT_LE(position, LoopBytes(heard, startFrame, outputRate) + 11025 * 0.0015);
            }
        }
        const double seconds = static_cast<double>(ClockNow() - playing) / 1e9;
        const double heldMs = 1000.0 * static_cast<double>(AudioOutputHostHeldFrames()) / outputRate;
        const double aheadMs = 1000.0 * (static_cast<double>(heard - heardAtStart) / outputRate - seconds);
        RecordProperty(std::string(path.Name) + " held ms", std::to_string(heldMs));
        RecordProperty(std::string(path.Name) + " heard ahead of clock ms", std::to_string(aheadMs));
        if (std::string(path.Name) == "disk") {
            EXPECT_GT(aheadMs, 50.0) << "the disk driver drains fast";
        }
        if (serverClock) {
            EXPECT_NEAR(aheadMs, 0.0, 60.0) << "the server plays on its clock, as ours runs";
        }
        TimerStopDevice();
        TimerUnhook();
        d->DeviceClose();
        SoundCardsShutdown();
    }
    AudioOutputSetHostDevice(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("PULSE_SERVER");
    std::remove(disk.c_str());
}

// The timer handler polls on its own thread while the main program works the
// channels; neither waits for ever nor sees a half-changed device. Nothing measured
// against the clock: every build runs it, ThreadSanitizer's too.
class ThreadedKit : public KitTest {};

TEST_F(ThreadedKit, HandlerAndMainProgramShareTheDevice) {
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
