// intro x in a window: the setup screen shows as a VGA's text page at 4:3, takes
// real key presses or the front end's scripted answers, waits for them without
// using up a core, and hands over to the show.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/intro/show_trace.h"
#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

namespace {

// Mode 3's colours, 6-bit v shown as (v * 255 + 31) / 63.
constexpr uint32_t Blue = 0x0000AA;       // the page's background (10h)
constexpr uint32_t LightGrey = 0xAAAAAA;  // the list's background (70h)
constexpr uint32_t Black = 0x000000;      // the marked item's background (07h)

class SetupWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        std::string error;
        ASSERT_TRUE(Display.Start(&error)) << error;
    }
    // The colour at a point of the 720 x 400 text picture, in a 960 x 720 window.
    static uint32_t At(const Screenshot& shot, int x, int y) { return shot.At(x * 960 / 720, y * 720 / 400); }
    ProgramSettings Settings() const {
        return {{"DISPLAY", Display.Name()},
                {"RETRACE_BACKEND", "window"},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }
    // The program's window once it shows the setup screen.
    Window SetupScreen() {
        Window window = 0;
        // The page's blue is the frame drawn.
        EXPECT_TRUE(WaitUntil(10, [&] {
            window = FindWindow(Display.Connection(), "Retrace");
            return window && At(TakeScreenshot(Display.Connection(), window), 4, 4) == Blue;
        })) << "no setup screen";
        return window;
    }
    VirtualDisplay Display;
};

TEST_F(SetupWindowTest, TheScreenTakesKeysAndHandsOverToTheShow) {
    RunningProgram intro(INTRO_PATH, {"x"}, Settings());
    // Column 60 of a row of the list (past the text of every item), in cells of 9 x 16.
    auto marked = [](const Screenshot& s, int row) { return At(s, 59 * 9 + 4, (row - 1) * 16 + 8) == Black; };
    Window window = SetupScreen();
    ASSERT_NE(window, 0u);
    Screenshot shot = TakeScreenshot(Display.Connection(), window);
    ASSERT_EQ(shot.Width, 960);
    ASSERT_EQ(shot.Height, 720);
    EXPECT_TRUE(marked(shot, 7));
    EXPECT_EQ(At(shot, 59 * 9 + 4, 7 * 16 + 8), LightGrey);

    ASSERT_TRUE(TypeKeys(Display, window, "Down"));
    EXPECT_TRUE(WaitUntil(5, [&] { return marked(TakeScreenshot(Display.Connection(), window), 8); }))
        << "Down did not move the mark";
    // No Sound, the last of 11: the show starts in mode 13h, whose grey ramp has no blue.
    ASSERT_TRUE(TypeKeys(Display, window, "Down Down Down Down Down Down Down Down Down Return"));
    auto grey = [](uint32_t c) { return (c >> 16) == (c & 0xFF) && (c >> 8 & 0xFF) == (c & 0xFF); };
    EXPECT_TRUE(WaitUntil(10, [&] { return grey(TakeScreenshot(Display.Connection(), window).At(4, 4)); }))
        << "the show did not start";
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(intro.Finish(10).ExitCode, 0) << "after Esc";
}

// retrace --card answers the screen in a window as headless runs do: the choices of
// the Settings example, then the show on that card.
TEST_F(SetupWindowTest, TheFrontEndsCardChoiceReachesTheShow) {
    const std::filesystem::path trace =
        std::filesystem::temp_directory_path() / ("retrace-setup-" + std::to_string(getpid()) + ".txt");
    ProgramSettings settings = Settings();
    settings["RETRACE_TRACE"] = trace.string();
    RunningProgram retrace(RETRACE_PATH, {"--card", "sb20", "--rate", "22050", "--bits", "8", "--channels", "1"},
                           settings);
    EXPECT_TRUE(WaitUntil(20, [&] {
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);)
            if (line == "FrameCount 10") return true;
        return false;
    })) << "the show did not start";
    Window window = FindWindow(Display.Connection(), "Retrace");
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(retrace.Finish(10).ExitCode, 0) << "after Esc";
    std::vector<std::string> lines = TakeTraceFile(trace.string());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "SoundSetup -> 1 device 3 type 3 port 544 irq 5 dma 1 rate 22050 mode 5"),
        lines.end())
        << "not the Sound Blaster 2.0 at 22050 Hz, 8-bit mono";
}

// Faster than the port takes them, more than the keyboard's buffer holds: the PC
// must not be left with Alt down, which would make the screen ignore Esc.
TEST_F(SetupWindowTest, ABurstOfFortyKeyEventsWithAltHeldLeavesNoKeyDown) {
    RunningProgram intro(INTRO_PATH, {"x"}, Settings());
    Window window = SetupScreen();
    ASSERT_NE(window, 0u) << "no setup screen";
    std::vector<std::string> burst = {"keydown", "Alt_L", "key", "--delay", "0"};
    for (int i = 0; i < 19; ++i) burst.push_back("Down");
    burst.insert(burst.end(), {"keyup", "Alt_L"});
    ASSERT_TRUE(RunXdotool(Display, window, burst));
    // Esc answers the screen; still down as the show begins, it ends the show at once.
    // A slow build may still be taking the burst one key a frame, with its queue full,
    // so Esc is pressed again until it is taken: with Alt held it never would be.
    bool ended = false;
    for (int tries = 0; tries < 10 && !ended; ++tries) {
        ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
        ended = WaitUntil(1, [&] { return intro.Ended(); });
    }
    EXPECT_TRUE(ended) << "Esc was not taken: a key is held";
    EXPECT_EQ(intro.Finish(10).ExitCode, 0);
}

// Measured against the machine's clock: in the plain build alone (the real-time label).
class RealTimeSetupWindowTest : public SetupWindowTest {};

TEST_F(RealTimeSetupWindowTest, WaitingForAKeyDoesNotUseUpACore) {
    RunningProgram intro(INTRO_PATH, {"x"}, Settings());
    Window window = SetupScreen();
    ASSERT_NE(window, 0u);
    double cpuBefore = CpuSeconds(intro.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds(intro.Pid()) - cpuBefore, 0.5) << "waiting for a key should not use up a core";
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    intro.Finish(10);
}

}  // namespace
