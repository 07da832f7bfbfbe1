// Each card sounds like its hardware: a known tone's image tones, card by card.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unistd.h>
#include <string>
#include "kit_fixture.h"
#include "wav_reading.h"

namespace {

// Level of `hz` in the samples, Hann-windowed, in dB (Goertzel).
double LevelDb(const std::vector<int16_t>& s, size_t first, size_t count, uint32_t rate, double hz) {
    const double w = 2 * std::numbers::pi * hz / rate;
    double a = 0, b = 0;
    for (size_t i = 0; i < count; ++i) {
        double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count));
        double x = s[first + i] * window + 2 * std::cos(w) * a - b;
        b = a;
        a = x;
    }
    double power = a * a + b * b - 2 * std::cos(w) * a * b;
    return 10 * std::log10(power + 1e-9);
}

class SoundCharacter : public KitTest {
protected:
    void TearDown() override {
        KitTest::TearDown();
        std::remove(Path.c_str());
    }
    std::string Path = ::testing::TempDir() + "soundkit_character_" + std::to_string(getpid()) + ".wav";
};

// A 440 Hz sine of 32 points a period (14080 bytes a second, as the sound check
// plays it) on each card. The DMA cards' mixer holds each byte (nearest sample): the
// tone's images about the sample rate (14080 +- 440 Hz) stand some 30 dB below it.
// The GF1 interpolates between bytes, which pushes them down far further.
TEST_F(SoundCharacter, TheUltraSoundInterpolatesWhereTheMixerHoldsEachByte) {
    double imageDb[4];
    for (uint16_t n : {Gus, Pas, Wss, Sb}) {
        SCOPED_TRACE(KitDevices[n]->CardTypeNames[0]);
        PowerUp("gus,pas,wss,sb", true, Path.c_str());
        SoundDevice* d = KitDevices[n];
        uint16_t found, flag;
        d->DeviceDetect(&found);
        Prepare(d, OutputStereo | Output16Bit, 32 * 64, 0, 32 * 64);
        for (int i = 0; i < 32 * 64; ++i)
            Bytes[i] = static_cast<uint8_t>(128 + std::lround(100 * std::sin(i * 2 * std::numbers::pi / 32)));
        d->DeviceStartSound(0, 14080);
        d->DevicePoll(&flag);
        TimerHook();
        TimerStartDevice(d);
        ClockWaitUntil(ClockNow() + 600000000);
        TimerStopDevice();
        TimerUnhook();
        d->DeviceClose();
        SoundCardsShutdown();
        Wav w = ReadWav(Path);
        ASSERT_GE(w.Left.size(), w.Rate / 2 + w.Rate / 20);
        const size_t count = w.Rate / 2;
        double tone = LevelDb(w.Left, w.Rate / 20, count, w.Rate, 440);
        double image = std::max(LevelDb(w.Left, w.Rate / 20, count, w.Rate, 14080 - 440),
                                LevelDb(w.Left, w.Rate / 20, count, w.Rate, 14080 + 440));
        imageDb[n] = image - tone;
        RecordProperty(std::string("ImageDb") + std::to_string(n), std::to_string(imageDb[n]));
    }
    for (uint16_t n : {Pas, Wss, Sb}) {
        EXPECT_GT(imageDb[n], -40) << "card " << n;
        EXPECT_LT(imageDb[Gus], imageDb[n] - 20) << "card " << n;
    }
}

}  // namespace
