// A captured frame is video memory through the DAC, each 6-bit intensity shown as
// 8 bits, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/headless_run.h"

namespace {

// The picture probe's palette entries as a monitor shows them: 6-bit v as
// (v * 255 + 31) / 63, so 32 is 130 (82h), 16 is 65, 48 is 194, 10 is 40.
constexpr uint32_t ProbeColours[8] = {
    0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
    0x8241C2,  // 32, 16, 48
    0xFFFFFF,
    0x285179,  // 10, 20, 30
};

// The probe's picture: a band of entry 1 on top, quarters of entries 2 to 5, a
// checker of 6 and 7 in the bottom right corner.
uint8_t ProbeEntryAt(int x, int y) {
    if (y < 10) return 1;
    if (x >= 300 && y >= 150) return (x + y) % 2 == 0 ? 6 : 7;
    return static_cast<uint8_t>(2 + (x >= 160 ? 1 : 0) + (y >= 100 ? 2 : 0));
}

TEST(Capture, AFrameIsTheProbesPictureInTheDacsColours) {
    HeadlessRun run = RunHeadless(PICTURE_PROBE, {}, {{"RETRACE_KEYS", "esc@3"}}, "1", false);
    EXPECT_EQ(run.Run.ExitCode, 0) << run.Run.Stderr;
    ASSERT_EQ(run.Frames.count("frame-000001.png"), 1u);
    RgbPicture picture = DecodePng(run.Frames["frame-000001.png"]);
    ASSERT_EQ(picture.Width, 320);
    ASSERT_EQ(picture.Height, 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t want = ProbeColours[ProbeEntryAt(x, y)];
            uint32_t got = picture.Pixels[static_cast<size_t>(y * 320 + x)];
            if (got != want && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << got << " not " << want;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
