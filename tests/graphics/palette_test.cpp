// The grey ramp's levels, wrap and clamps, single grey entries, and the retrace wait's pace.
#include <gtest/gtest.h>

#include <vector>
#include "graphics/palette.h"
#include "pc/clock.h"
#include "pc/pc_reset.h"
#include "pc/ports.h"
#include "pc/vga.h"

namespace {

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override { PcReset(true, 448); }
    static std::vector<int> Reds(int first, int count) {
        std::vector<int> v;
        for (int i = first; i < first + count; ++i) v.push_back(VgaDac()[i % 256].Red);
        return v;
    }
};

TEST_F(PaletteTest, SetGreyRampTellingRowsAndClamps) {
    struct Row {
        int16_t Brightness;
        std::vector<int> First5, Last2;
    } rows[] = {{0, {0, 0, 1, 2, 3}, {61, 62}},      {100, {25, 25, 26, 26, 27}, {62, 63}},
                {200, {50, 50, 50, 50, 50}, {63, 63}}, {255, {63, 63, 63, 63, 63}, {63, 63}},
                {300, {63, 63, 63, 63, 63}, {63, 63}}, {-5, {0, 0, 1, 2, 3}, {61, 62}},
                {254, {63, 63, 63, 63, 63}, {63, 63}}};
    for (const Row& r : rows) {
        SetGreyRamp(0, r.Brightness);
        EXPECT_EQ(Reds(0, 5), r.First5) << r.Brightness;
        EXPECT_EQ(Reds(62, 2), r.Last2) << r.Brightness;
        EXPECT_EQ(VgaDac()[40].Green, VgaDac()[40].Red);
        EXPECT_EQ(VgaDac()[40].Blue, VgaDac()[40].Red);
    }
}

TEST_F(PaletteTest, SetGreyRampWrapsTheIndexAndLeavesTheRestAlone) {
    SetGreyRamp(0, 255);
    WritePort(0x3C8, 100);
    for (int i = 0; i < 3; ++i) WritePort(0x3C9, 7);
    SetGreyRamp(200, 0);
    EXPECT_EQ(Reds(200, 4), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(Reds(0, 8), (std::vector<int>{55, 56, 57, 58, 59, 60, 61, 62}));
    EXPECT_EQ(VgaDac()[8].Red, 63);
    EXPECT_EQ(VgaDac()[100].Red, 7);
}

// A quarter of the level, truncated, in red, green and blue of that entry alone: the
// DAC's 6 bits hold levels 0..255 without wrapping.
TEST_F(PaletteTest, SetGreyEntryPutsAQuarterOfTheLevelInItsEntryAlone) {
    const struct {
        uint8_t Index, Level, Intensity;
    } cases[] = {{5, 255, 63}, {5, 254, 63}, {5, 252, 63}, {5, 251, 62},
                 {5, 3, 0},    {5, 4, 1},    {0, 130, 32}, {255, 128, 32}};
    for (const auto& c : cases) {
        PcReset(true, 448);
        SetGreyRamp(0, 0);
        SetGreyRamp(64, 0);
        SetGreyRamp(128, 0);
        SetGreyRamp(192, 0);
        std::vector<int> before = Reds(0, 256);
        SetGreyEntry(c.Index, c.Level);
        const auto& entry = VgaDac()[c.Index];
        EXPECT_EQ(entry.Red, c.Intensity) << int(c.Level);
        EXPECT_EQ(entry.Green, c.Intensity) << int(c.Level);
        EXPECT_EQ(entry.Blue, c.Intensity) << int(c.Level);
        before[c.Index] = c.Intensity;
        EXPECT_EQ(Reds(0, 256), before) << "entries other than " << int(c.Index);
    }
}

TEST_F(PaletteTest, WaitRetracePacesAtSeventyHertz) {
    const int frames = 700;
    for (int i = 0; i < frames; ++i) WaitRetrace();
    EXPECT_EQ(ClockNow(), VgaRetraceEnd(frames - 1));
    EXPECT_NEAR(static_cast<double>(ClockNow()) / 1e9, frames / 70.086, 1 / 70.086);
}

TEST_F(PaletteTest, WaitRetraceDuringARetraceReturnsWhenThatOneEnds) {
    ClockWaitUntil(VgaRetraceStart(3) + 1000);
    WaitRetrace();
    EXPECT_EQ(ClockNow(), VgaRetraceEnd(3));
}

}  // namespace
