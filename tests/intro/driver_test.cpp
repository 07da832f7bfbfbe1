// The frame tick on the headless PC: the flash's decay, ramp reloads, Esc and left Shift, the pace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "intro/driver.h"
#include "intro/timeline.h"
#include "picture/decode_jpeg.h"
#include "pc/clock.h"
#include "host/file_writers.h"
#include "host/headless/headless_backend.h"
#include "host/png/png_writer.h"
#include "pc/pc_reset.h"
#include "pc/keyboard.h"
#include "host/monitor_picture.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "sound/sound_layer.h"

namespace {

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        InitPictureDecoding();
        FrameCount = -1;
        Flash = 0;
        // As before the first pass: the main loop's runs here start the show afresh.
        FadeCount = 0;
        BeatStage = 0;
        LoopPosition = 0;
        LastLoopPosition = 9999;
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

std::string FramePath(const std::filesystem::path& dir, int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return (dir / name).string();
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path ScanOutDir;
constexpr int64_t LastComparedFrame = 300;

// The picture as a monitor shows it from the frame's first line, as the headless
// capture writes it: its DAC entries and the DAC's colours, 8-bit RGB.
void WriteFrameAsScannedOut(int64_t frame) {
    if (frame > LastComparedFrame) return;
    MonitorPicture picture = MonitorPictureAt(frame);
    uint8_t palette[256 * 3];
    MonitorPaletteRgb(palette);
    WholeFile file;
    std::string error;
    ASSERT_TRUE(WholeFileOpen(&file, FramePath(ScanOutDir, frame), &error)) << error;
    ASSERT_TRUE(FinishIndexedPng(&file, picture.Pixels, picture.Width, picture.Height, palette, &error)) << error;
}

// A window presents each frame as its scan-out begins; headless captures it at its
// retrace. The passes finish within the back porch, so both are the same picture,
// beats and flashes included.
TEST_F(DriverTest, EachHeadlessCaptureIsTheFrameAsScannedOutFromItsFirstLine) {
    std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("retrace-scan-out-" + std::to_string(getpid()));
    std::filesystem::path captured = base / "captured";
    ScanOutDir = base / "scanned-out";
    std::filesystem::create_directories(captured);
    std::filesystem::create_directories(ScanOutDir);
    HeadlessStart({false, {{0, LastComparedFrame}}}, captured.string(), {{LastComparedFrame + 1, 0x01}});
    VgaSetScanOutHook(WriteFrameAsScannedOut);
    RunMainLoop();
    FileWritersFinish();
    int differing = 0, changes = 0;
    for (int64_t frame = 0; frame <= LastComparedFrame; ++frame) {
        std::string capture = FileBytes(FramePath(captured, frame));
        ASSERT_FALSE(capture.empty()) << "frame " << frame << " not captured";
        differing += capture != FileBytes(FramePath(ScanOutDir, frame));
        changes += frame > 0 && capture != FileBytes(FramePath(captured, frame - 1));
    }
    std::filesystem::remove_all(base);
    EXPECT_EQ(differing, 0) << "captures that are not the frame as scanned out";
    EXPECT_GE(changes, 20);  // the first beats flashed meanwhile
}

TEST_F(DriverTest, AHeadlessRunOfNFramesSpansNOver70086Seconds) {
    HeadlessStart({}, "", {{700, 0x01}});
    RunMainLoop();
    EXPECT_NEAR(FrameCount, 700, 1);
    EXPECT_NEAR(static_cast<double>(ClockNow()) / 1e9, 700 / 70.086, 1.5 / 70.086);
}

}  // namespace
