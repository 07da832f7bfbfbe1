// What each card plays: 8-bit and mono modes heard, the WAV's length, the rates cards can play.
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <string>
#include "kit_fixture.h"
#include "wav_reading.h"

namespace {

class OutputModes : public KitTest {
protected:
    // Plays the sample on channel 0 at volume 37, panned hard left, for 200 ms of
    // virtual time and returns what was heard.
    Wav Play(uint16_t device, uint16_t mode, uint32_t* rate) {
        PowerUp("gus,pas,wss,sb", true, Path.c_str());
        SoundDevice* d = KitDevices[device];
        uint16_t found, flag;
        d->DeviceDetect(&found);
        Prepare(d, mode, 22117, 0, 22117);
        d->DeviceSetVolume(0, 37);
        d->DeviceSetPanning(0, -64);
        d->DeviceStartSound(0, 11000);
        d->DevicePoll(&flag);
        TimerHook();
        TimerStartDevice(d);
        ClockWaitUntil(ClockNow() + 200000000);
        *rate = AudioOutputRate();
        TimerStopDevice();
        TimerUnhook();
        d->DeviceClose();
        SoundCardsShutdown();
        return ReadWav(Path);
    }

    void TearDown() override {
        KitTest::TearDown();
        std::remove(Path.c_str());
    }

    std::string Path = ::testing::TempDir() + "soundkit_output_mode_" + std::to_string(getpid()) + ".wav";
};

TEST_F(OutputModes, EightBitSoundsEightBitAndMonoIsMono) {
    const struct {
        uint16_t Device, Mode;
        bool EightBit, Mono;
    } cases[] = {{Sb, 5, true, true},  {Sb, 6, true, false},  {Sb, 9, false, true}, {Sb, 10, false, false},
                 {Pas, 5, true, true}, {Wss, 6, true, false}, {Wss, 9, false, true}, {Gus, 9, false, true},
                 {Gus, 10, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.Device << " mode " << c.Mode);
        uint32_t rate;
        Wav w = Play(c.Device, c.Mode, &rate);
        ASSERT_EQ(w.Rate, rate);
        ASSERT_GE(w.Left.size(), rate / 5);
        bool lowBits = false, sound = false, sides = false;
        for (size_t i = 0; i < w.Left.size(); ++i) {
            lowBits |= (w.Left[i] & 0xFF) != 0;
            sound |= w.Left[i] != 0;
            sides |= w.Left[i] != w.Right[i];
        }
        EXPECT_TRUE(sound);
        EXPECT_EQ(lowBits, !c.EightBit);
        EXPECT_EQ(sides, !c.Mono);  // panned left: only stereo tells the sides apart
    }
}

// A recording's sound keeps the length of its picture: silence while no card plays
// (No Sound all along, or a card before it starts and after it stops).
TEST_F(OutputModes, TheWavIsAsLongAsTheRun) {
    PowerUp("gus,pas,wss,sb", true, Path.c_str());
    SoundDevice* none = KitDevices[NoSound];
    ASSERT_EQ(none->DeviceInit(44100, 0), 0);
    ClockWaitUntil(1500000000);
    none->DeviceClose();
    SoundCardsShutdown();
    Wav silent = ReadWav(Path);
    EXPECT_EQ(silent.Rate, 44100u);
    ASSERT_EQ(silent.Left.size(), 66150u);
    EXPECT_EQ(std::count(silent.Left.begin(), silent.Left.end(), 0), 66150);

    PowerUp("gus,pas,wss,sb", true, Path.c_str());
    SoundDevice* d = KitDevices[Wss];
    uint16_t found, flag;
    d->DeviceDetect(&found);
    ClockWaitUntil(500000000);
    Prepare(d, OutputStereo | Output16Bit, 22117, 0, 22117);
    d->DeviceStartSound(0, 11000);
    d->DevicePoll(&flag);
    TimerHook();
    TimerStartDevice(d);
    ClockWaitUntil(1000000000);
    TimerStopDevice();
    TimerUnhook();
    d->DeviceClose();
    ClockWaitUntil(1500000000);
    SoundCardsShutdown();
    Wav w = ReadWav(Path);
    ASSERT_EQ(w.Left.size(), 66150u);
    EXPECT_EQ(std::count(w.Left.begin(), w.Left.begin() + 22050, 0), 22050);
    EXPECT_LT(std::count(w.Left.begin() + 22050, w.Left.begin() + 44100, 0), 1000);
    EXPECT_EQ(std::count(w.Left.begin() + 44100, w.Left.end(), 0), 22050);
}

TEST_F(KitTest, CardsPlayAtTheRatesTheyCan) {
    const struct {
        uint16_t Device, CardType, Mode, Rate;
        uint32_t Played;
    } cases[] = {
        {Sb, 5, 10, 22050, 22050}, {Sb, 5, 10, 44100, 44100}, {Sb, 1, 0, 44100, 22222}, {Sb, 4, 6, 44100, 22727},
        {Sb, 3, 5, 44100, 45454},  {Wss, 1, 10, 22000, 22050}, {Wss, 1, 10, 44100, 44100}, {Pas, 3, 9, 44100, 44191},
        {Gus, 1, 0, 22050, 44100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << c.Device << " rate " << c.Rate);
        SoundDevice* d = KitDevices[c.Device];
        uint16_t found;
        d->DeviceDetect(&found);
        d->CardType = c.CardType;
        ASSERT_EQ(d->DeviceInit(c.Rate, c.Mode), 0);
        EXPECT_EQ(AudioOutputRate(), c.Played);
        d->DeviceClose();
    }
}

}  // namespace
