#include <gtest/gtest.h>

#include <vector>
#include "intro/driver.h"
#include "picture/decode_jpeg.h"
#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/ports.h"
#include "platform/vga.h"
#include "sound/sound_layer.h"

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformReset(true, 448);
        InitPictureDecoding();
        FrameCount = -1;
        Flash = 0;
        StartUp();
    }
    void TearDown() override { SoundClose(); }
    // Frames in which FrameTick reloaded the ramp: entry 63 is marked with a value
    // no ramp gives it, and a reload overwrites the mark.
    static int RampLoadsDuring(int frames) {
        int loads = 0;
        for (int i = 0; i < frames; ++i) {
            WritePort(0x3C8, 63);
            for (int c = 0; c < 3; ++c) WritePort(0x3C9, 1);
            FrameTick();
            if (VgaDac()[63].Red != 1) ++loads;
        }
        return loads;
    }
};

std::vector<int> Decay(uint8_t from, int frames) {
    std::vector<int> seen;
    Flash = from;
    for (int i = 0; i < frames; ++i) {
        seen.push_back(Flash);
        FrameTick();
    }
    return seen;
}

TEST_F(DriverTest, FlashDecaysByNineTenthsWithHalvesToEvenAndSettlesAtFour) {
    EXPECT_EQ(Decay(250, 40), (std::vector<int>{250, 225, 202, 182, 164, 148, 133, 120, 108, 97, 87, 78, 70, 63,
                                                57,  51,  46,  41,  37,  33,  30,  27,  24,  22, 20, 18, 16, 14,
                                                13,  12,  11,  10,  9,   8,   7,   6,   5,   4,  4,  4}));
    EXPECT_EQ(Decay(150, 20), (std::vector<int>{150, 135, 122, 110, 99, 89, 80, 72, 65, 58, 52, 47, 42, 38, 34, 31,
                                                28, 25, 22, 20}));
}

TEST_F(DriverTest, TheRampIsLoadedOnlyWhenTheFlashChanged) {
    Flash = 10;
    FrameTick();  // 9: loaded
    EXPECT_EQ(ShownFlash, 9);
    EXPECT_EQ(VgaDac()[0].Red, 9 / 4);
    Flash = 4;
    FrameTick();  // 4: loaded once more, then it stays
    EXPECT_EQ(RampLoadsDuring(30), 0);
    Flash = 20;
    EXPECT_EQ(RampLoadsDuring(1), 1);
}

TEST_F(DriverTest, EscHeldFromTheStartEndsTheLoopAfterOnePassWithoutWaiting) {
    KeyboardEvent(0x01);
    Nanoseconds before = ClockNow();
    RunMainLoop();
    EXPECT_EQ(FrameCount, 0);
    EXPECT_EQ(Flash, 250);  // the first pass's beat, not decayed
    EXPECT_LT(ClockNow() - before, VgaFrameNs);
}

TEST_F(DriverTest, EscPressedAndReleasedBeforeThePollDoesNothing) {
    KeyboardEvent(0x01);
    KeyboardEvent(0x81);
    EXPECT_FALSE(FrameTick());
}

TEST_F(DriverTest, LeftShiftHeldRemovesTheWaitsButTheFlashStillDecays) {
    KeyboardEvent(0x2A);
    Flash = 250;
    Nanoseconds before = ClockNow();
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(FrameTick());
    EXPECT_LT(ClockNow() - before, 100 * VgaFrameNs / 2);
    EXPECT_EQ(Flash, 4);
}

TEST_F(DriverTest, AHeadlessRunOfNFramesSpansNOver70086Seconds) {
    HeadlessStart({}, "", {{700, 0x01}});
    RunMainLoop();
    EXPECT_NEAR(FrameCount, 700, 1);
    EXPECT_NEAR(static_cast<double>(ClockNow()) / 1e9, 700 / 70.086, 1.5 / 70.086);
}

}  // namespace
