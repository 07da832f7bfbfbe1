// The real programs in a window: they start, wait for the display without using up a
// core, and end on a real Esc key with exit code 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/intro/show_trace.h"
#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

namespace {

class IntroWindowTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        std::string error;
        ASSERT_TRUE(Display.Start(&error)) << error;
    }
    VirtualDisplay Display;
};

TEST_P(IntroWindowTest, RunsInAWindowAndEndsOnEsc) {
    RunningProgram intro(GetParam(), {},
                         {{"DISPLAY", Display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"}});
    Window window = 0;
    ASSERT_TRUE(WaitUntil(10, [&] { return (window = FindWindow(Display.Connection(), "Retrace")) != 0; }));
    double cpuBefore = CpuSeconds(intro.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds(intro.Pid()) - cpuBefore, 0.5) << "waiting for the display should not use up a core";
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(intro.Finish(10).ExitCode, 0) << "after Esc";
}

// Closing the window mid-show ends the program through DOS exit, whose exit
// procedures close sound first: the timer goes back to the BIOS.
TEST_P(IntroWindowTest, ClosingTheWindowMidShowClosesSoundFirst) {
    std::filesystem::path trace =
        std::filesystem::temp_directory_path() / ("retrace-window-" + std::to_string(getpid()) + ".txt");
    RunningProgram intro(GetParam(), {},
                         {{"DISPLAY", Display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"}, {"RETRACE_TRACE", trace.string()}});
    Window window = 0;
    ASSERT_TRUE(WaitUntil(10, [&] { return (window = FindWindow(Display.Connection(), "Retrace")) != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    RequestClose(Display.Connection(), window);
    EXPECT_EQ(intro.Finish(10).ExitCode, 0) << "after the close request";
    std::vector<std::string> lines = TakeTraceFile(trace.string());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FrameCount 10"), lines.end()) << "closed before the show was under way";
    ExpectSoundClosedAtExit(lines, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, IntroWindowTest, testing::Values(INTRO_PATH, INTRO_GUS_PATH));

}  // namespace
