// The finale against a recording device: its wave, set-up, passes and Esc held.
#include "intro/finale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/image.h"
#include "graphics/palette.h"
#include "intro/driver.h"
#include "intro/sprites.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "tests/intro/presentation_fixture.h"

namespace {

using FinaleTest = PresentationTest;

TEST(FinaleWave, IsOneArchOfASineWithHalvesToEven) {
    ComputeFinaleWave();
    EXPECT_EQ(std::vector<int>(FinaleWave, FinaleWave + 5), (std::vector<int>{128, 128, 128, 129, 129}));
    EXPECT_EQ(std::vector<int>(FinaleWave + 995, FinaleWave + 1000), (std::vector<int>{118, 117, 117, 117, 117}));
    EXPECT_EQ(*std::max_element(FinaleWave, FinaleWave + 1000), 188);
    for (int i = 433; i <= 509; ++i) EXPECT_EQ(FinaleWave[i], 188) << i;
    EXPECT_EQ(FinaleWave[432], 187);
}

std::vector<std::string> Without(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) != 0) kept.push_back(call);
    return kept;
}

TEST_F(FinaleTest, WithEscStillHeldTheSetUpRunsAndTheFirstPassLeavesAtOnce) {
    recorder.Handle = 4;
    Flash = 77;
    SetGreyRamp(0, 77);
    KeyboardEvent(ScanEsc);
    Finale();
    EXPECT_EQ(recorder.Calls,
              (std::vector<std::string>{"AddInstrument 1 1000 0 1000 64 1 0", "SetPanning 1 0", "SetInstrument 1 4",
                                        "SetVolume 1 34", "StartSound 1 7777", "SetInstrument 0 1", "SetVolume 0 64",
                                        "StartSound 0 11000", "SetVolume 1 0"}));
    // The wave went in as a running sum from 80h: 80h + 128 is 0.
    EXPECT_EQ(FinaleWave[0], 0);
    EXPECT_EQ(FinaleWave[1], 128);
    EXPECT_EQ(static_cast<double>(Figure.Angle), 1.0471975803375244);  // pi / 3 as a 32-bit float
    EXPECT_EQ(Flash, 77);
    EXPECT_EQ(VgaDac()[0].Red, 0);  // the plain ramp, without the flash
    for (uint32_t i = 0; i < 320u * 200u; ++i) ASSERT_EQ(FarByte(Screen.Pixels, static_cast<uint16_t>(i)), 0) << i;
}

TEST_F(FinaleTest, RunsFor188PassesWithTheTonesRateFollowingTheFigureAndAPollEachPass) {
    Flash = 77;
    Finale();
    std::vector<int> rates;
    for (const std::string& call : recorder.Calls)
        if (call.rfind("SetRate 1 ", 0) == 0) rates.push_back(std::stoi(call.substr(10)));
    ASSERT_EQ(rates.size(), 188u);
    EXPECT_EQ(CallsStartingWith("Poll"), 188);
    EXPECT_EQ(rates.front(), 3 * (350 - 192));  // from (-4, 192), just off the lower left
    EXPECT_EQ(*std::min_element(rates.begin(), rates.end()), 474);
    EXPECT_EQ(*std::max_element(rates.begin(), rates.end()), 1080);
    EXPECT_EQ(Figure.X, 348);  // past the upper right
    EXPECT_EQ(Figure.Y, -8);
    EXPECT_EQ(Figure.Scale, static_cast<float>(2 / std::sqrt(237.0L / 4)));
    EXPECT_EQ(recorder.Calls.back(), "SetVolume 1 0");
    // Each pass: the rate, then the poll.
    std::vector<std::string> loop = Without(Without(recorder.Calls, "SetInstrument"), "StartSound");
    EXPECT_EQ(loop[loop.size() - 3], "SetRate 1 " + std::to_string(rates.back()));
    EXPECT_EQ(loop[loop.size() - 2], "Poll");
    EXPECT_EQ(Flash, 77);  // no FrameTick: the flash neither decays nor reloads
}

TEST_F(FinaleTest, TheTitleSitsInTheMiddleAndTheFigurePassesInFrontOfIt) {
    Finale();
    int titlePixels = 0, outside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint8_t v = FarByte(Screen.Pixels, static_cast<uint16_t>(y * 320 + x));
            bool inTitle = x >= 3 && x < 317 && y >= 71 && y < 128;
            if (inTitle && v == 63) ++titlePixels;
            if (!inTitle && v != 0 && x > 60 && y < 140) ++outside;
        }
    EXPECT_GT(titlePixels, 2000);
    EXPECT_EQ(outside, 0) << "the figure's last places are erased";
}

}  // namespace
