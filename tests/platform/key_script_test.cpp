// Key scripts and capture selections: frames or times, presses and releases, and refusals.
#include <gtest/gtest.h>

#include "host/headless/headless_backend.h"
#include "host/headless/key_script.h"
#include "pc/vga.h"

namespace {

TEST(KeyScript, PressesAndReleasesAtFramesOrTimes) {
    std::vector<ScriptedKey> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("esc@100-102,lshift@0,0x1c@1s", &keys, &error)) << error;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].Frame, 0);
    EXPECT_EQ(keys[0].ScanCode, 0x2A);
    EXPECT_EQ(keys[1].Frame, 70);  // the first frame beginning at or after 1 s
    EXPECT_EQ(keys[1].ScanCode, 0x1C);
    EXPECT_EQ(keys[2].Frame, 100);
    EXPECT_EQ(keys[2].ScanCode, 0x01);
    EXPECT_EQ(keys[3].Frame, 102);
    EXPECT_EQ(keys[3].ScanCode, 0x81);
    EXPECT_GE(VgaRetraceStart(keys[1].Frame), 1000000000);
    EXPECT_LT(VgaRetraceStart(keys[1].Frame - 1), 1000000000);
}

TEST(KeyScript, RefusesWhatIsNotAScript) {
    std::vector<ScriptedKey> keys;
    std::string error;
    for (const char* bad : {"", "esc", "esc@", "esc@x", "f13@1", "esc@5-3", "esc@-1", "esc@1e99s", "0x80@1",
                            "esc@99999999999", ",", "esc@1,"}) {
        EXPECT_FALSE(ParseKeyScript(bad, &keys, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(CaptureSelection, AllOrFrameRanges) {
    CaptureSelection selection;
    std::string error;
    ASSERT_TRUE(ParseCaptureSelection("0,10,100-200", &selection, &error));
    EXPECT_FALSE(selection.All);
    ASSERT_EQ(selection.Ranges.size(), 3u);
    EXPECT_EQ(selection.Ranges[2], (std::pair<int64_t, int64_t>{100, 200}));
    ASSERT_TRUE(ParseCaptureSelection("all", &selection, &error));
    EXPECT_TRUE(selection.All);
    for (const char* bad : {"", "x", "5-", "-5", "9-3", "1,,2"}) EXPECT_FALSE(ParseCaptureSelection(bad, &selection, &error)) << bad;
}

}  // namespace
