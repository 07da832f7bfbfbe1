// The interlude against a recording device: its cuts and Esc at any frame.
#include "intro/interlude.h"

#include <gtest/gtest.h>

#include "graphics/image.h"
#include "intro/driver.h"
#include "intro/sprites.h"
#include "pc/clock.h"
#include "host/headless/headless_backend.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "tests/intro/presentation_fixture.h"

namespace {

using InterludeTest = PresentationTest;

// Esc is down when the interlude's FrameTick number `tick` (from 1) polls for it: a
// key pressed as a frame begins is read by the FrameTick after the one that waited
// for that frame, and the first FrameTick waits for the next frame to begin.
void EscAtTick(int tick) {
    if (tick == 1) {
        KeyboardEvent(ScanEsc);
        return;
    }
    HeadlessStart({}, "", {{VgaFramesBegunBy(ClockNow()) + tick - 2, ScanEsc}});
}

bool ScreenIsBlack() {
    for (uint32_t i = 0; i < 320u * 200u; ++i)
        if (FarByte(Screen.Pixels, static_cast<uint16_t>(i)) != 0) return false;
    return true;
}

TEST_F(InterludeTest, EscAtAnyFrameReturnsAtOnceWithTheCutsSoFar) {
    struct Case {
        int Tick;
        std::vector<int> Hits;
        bool InterludeSound;
        int16_t BackdropX, BackdropY;
        float BackdropScale;
        int16_t FigureX, FigureY;
        float FigureScale;
    } cases[] = {
        {1, {}, false, 160, 100, 1.0f, 201, 160, 0.402f},
        {50, {}, false, 160, 100, 1.0f, 201, 160, 0.402f},
        {51, {}, true, 160, 100, 1.0f, 201, 160, 0.402f},
        {151, {10}, true, 120, 50, 1.5f, 182, 140, 0.603f},
        {171, {10, 10}, true, 80, 10, 2.0f, 164, 130, 0.804f},
        {186, {10, 10, 10}, true, 40, -40, 2.5f, 148, 112, 1.005f},
        {200, {10, 10, 10}, true, 40, -40, 2.5f, 148, 112, 1.005f},
    };
    for (const Case& c : cases) {
        SetUp();
        recorder.Calls.clear();
        EscAtTick(c.Tick);
        EXPECT_TRUE(Interlude()) << c.Tick;
        EXPECT_EQ(recorder.Calls[0], "StopSound 0");
        EXPECT_EQ(HitVolumes(), c.Hits) << c.Tick;
        EXPECT_EQ(CallsStartingWith("StartSound 1 5000"), c.InterludeSound ? 1 : 0) << c.Tick;
        EXPECT_EQ(CallsStartingWith("StartSound 0"), 0) << "the background stays stopped";
        if (!c.Hits.empty()) {
            // Straight after a cut, not yet decayed; at the last frame, 14 decays on.
            EXPECT_EQ(Flash, c.Tick == 200 ? 57 : 250) << c.Tick;
        }
        EXPECT_EQ(Backdrop.X, c.BackdropX) << c.Tick;
        EXPECT_EQ(Backdrop.Y, c.BackdropY) << c.Tick;
        EXPECT_EQ(Backdrop.Scale, c.BackdropScale) << c.Tick;
        EXPECT_EQ(Figure.X, c.FigureX) << c.Tick;
        EXPECT_EQ(Figure.Y, c.FigureY) << c.Tick;
        EXPECT_EQ(Figure.Scale, static_cast<float>(0.402L * c.BackdropScale)) << c.Tick;
        EXPECT_NEAR(Figure.Scale, c.FigureScale, 1e-6) << c.Tick;
    }
}

TEST_F(InterludeTest, RunToItsEndItRestoresTheRestingSceneRestartsTheBackgroundAndClearsTheScreen) {
    EscAtTick(201);  // one FrameTick too late: the interlude is over
    const Nanoseconds start = ClockNow();
    EXPECT_FALSE(Interlude());
    EXPECT_NEAR(static_cast<double>(ClockNow() - start), 200.0 * VgaFrameNs, VgaFrameNs);
    EXPECT_EQ(HitVolumes(), (std::vector<int>{10, 10, 10}));
    EXPECT_EQ(recorder.Calls.back(), "StartSound 0 11000");
    EXPECT_EQ(Backdrop.X, 160);
    EXPECT_EQ(Backdrop.Y, 100);
    EXPECT_EQ(Backdrop.Scale, 1.0f);
    EXPECT_EQ(Figure.X, 201);
    EXPECT_EQ(Figure.Y, 160);
    EXPECT_TRUE(ScreenIsBlack());
}

}  // namespace
