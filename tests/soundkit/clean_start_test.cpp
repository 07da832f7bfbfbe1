// Every sound starts from its first byte on every card, whenever it is started.
#include <cstdio>
#include <unistd.h>
#include <string>
#include "kit_fixture.h"
#include "wav_reading.h"

namespace {

class CleanStarts : public KitTest, public ::testing::WithParamInterface<uint16_t> {
protected:
    void TearDown() override {
        KitTest::TearDown();
        std::remove(Path.c_str());
    }
    // One file per card: ctest runs the cards side by side.
    std::string Path = ::testing::TempDir() + "soundkit_clean_start_" + std::to_string(GetParam()) + "_" + std::to_string(getpid()) + ".wav";
};

// A one-shot sample whose bytes tell where they lie: byte i plays as i + 1.
constexpr uint16_t Length = 200;

// Starts the sample at `when` after the timer began polling (a negative time: that
// long before the timer was hooked), played at the card's own rate so that each
// output frame is the next byte, and returns the 16-bit mono output.
std::vector<int16_t> PlayFrom(SoundDevice* d, Nanoseconds when, const std::string& wav,
                              std::vector<uint8_t>* bytes) {
    for (uint16_t i = 0; i < Length; ++i) (*bytes)[i] = static_cast<uint8_t>(0x80 + (i < 120 ? i + 1 : 120));
    uint16_t found, handle;
    d->DeviceDetect(&found);
    EXPECT_EQ(d->DeviceInit(44100, OutputMono | Output16Bit), 0);
    EXPECT_EQ(d->DeviceOpenChannels(2), 0);
    EXPECT_EQ(d->DeviceAddInstrument(FarPtr{bytes->data(), 0}, 1, Length, 0, 0, 64, 0, 0, &handle), 0);
    EXPECT_EQ(d->DeviceSetInstrument(0, handle), 0);
    const uint32_t rate = AudioOutputRate();
    const Nanoseconds begin = ClockNow() + 20000000;
    if (when < 0) {
        ClockWaitUntil(begin + when);
        EXPECT_EQ(d->DeviceStartSound(0, rate), 0);
    }
    ClockWaitUntil(begin);
    TimerHook();
    TimerStartDevice(d);
    if (when >= 0) {
        ClockWaitUntil(begin + when);
        EXPECT_EQ(d->DeviceStartSound(0, rate), 0);
    }
    ClockWaitUntil(ClockNow() + 30000000);
    TimerStopDevice();
    TimerUnhook();
    d->DeviceClose();
    SoundCardsShutdown();
    return ReadWav(wav).Left;
}

TEST_P(CleanStarts, FromTheFirstByteWheneverStarted) {
    for (Nanoseconds when : {-3000000LL, 0LL, 1000000LL, 2500000LL, 4990000LL, 5000000LL, 7300000LL, 12345678LL}) {
        SCOPED_TRACE(testing::Message() << "started at " << when << " ns");
        PowerUp("gus,pas,wss,sb", true, Path.c_str());
        std::vector<int16_t> heard = PlayFrom(KitDevices[GetParam()], when, Path, &Bytes);
        size_t first = 0;
        while (first < heard.size() && heard[first] == 0) ++first;
        ASSERT_LT(first + 64, heard.size());
        for (int i = 0; i < 64; ++i) ASSERT_EQ(heard[first + i], (i + 1) * 128) << "frame " << i << " of the sound";
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, CleanStarts, ::testing::Values(Gus, Pas, Wss, Sb));

}  // namespace
