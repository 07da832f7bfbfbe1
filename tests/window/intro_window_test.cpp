// The real programs in a window: they start, wait for the display without using up a
// core, present in time, and end on a real Esc key or a close request with exit code 0.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "pc/vga.h"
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
    void TearDown() override { std::filesystem::remove(Trace); }

    // The window's title, which tells the two programs apart.
    const char* Title() const {
        return std::string(GetParam()).ends_with("intro_gus") ? "Retrace (UltraSound only)" : "Retrace";
    }

    ProgramSettings Settings() const {
        return {{"DISPLAY", Display.Name()},
                {"RETRACE_BACKEND", "window"},
                {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }

    // The program's window, once it is there.
    Window ProgramWindow() {
        Window window = 0;
        EXPECT_TRUE(WaitUntil(10, [&] { return (window = FindWindow(Display.Connection(), Title())) != 0; }));
        return window;
    }

    // The program's trace of a run in the window closed once its trace holds `line`,
    // and its exit code.
    std::vector<std::string> TraceOfRunClosedOnce(const std::string& line, int* code) {
        RunningProgram intro(GetParam(), {}, TracedSettings());
        Window window = ProgramWindow();
        EXPECT_TRUE(WaitUntilTraced(line));
        if (window) RequestClose(Display.Connection(), window);
        *code = intro.Finish(10).ExitCode;
        return TakeTraceFile(Trace.string());
    }

    ProgramSettings TracedSettings() const {
        ProgramSettings settings = Settings();
        settings["RETRACE_TRACE"] = Trace.string();
        return settings;
    }

    // Waits until the trace written so far holds this line.
    bool WaitUntilTraced(const std::string& line) const {
        bool traced = WaitUntil(20, [&] {
            std::ifstream in(Trace);
            for (std::string l; std::getline(in, l);)
                if (l == line) return true;
            return false;
        });
        EXPECT_TRUE(traced) << "no '" << line << "' in the trace";
        return traced;
    }

    const std::filesystem::path Trace =
        std::filesystem::temp_directory_path() / ("retrace-window-" + std::to_string(getpid()) + ".txt");

    VirtualDisplay Display;
};

TEST_P(IntroWindowTest, RunsInAWindowAndEndsOnEsc) {
    RunningProgram intro(GetParam(), {}, TracedSettings());
    Window window = ProgramWindow();
    ASSERT_NE(window, 0u);
    // The show under way: an Esc pressed and let go before the program reads the
    // keyboard is gone, as on DOS.
    ASSERT_TRUE(WaitUntilTraced("FrameCount 10"));
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(intro.Finish(10).ExitCode, 0) << "after Esc";
}

// Closing the window mid-show ends the program through DOS exit, whose exit
// procedures close sound first: the timer goes back to the BIOS.
TEST_P(IntroWindowTest, ClosingTheWindowMidShowClosesSoundFirst) {
    int code = -1;
    std::vector<std::string> lines = TraceOfRunClosedOnce("FrameCount 10", &code);
    EXPECT_EQ(code, 0) << "after the close request";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FrameCount 10"), lines.end()) << "closed before the show was under way";
    ExpectSoundClosedAtExit(lines, 0);
}

// What the host does in the machine's time: measured against its clock, these run
// alone in the plain build (the real-time label), never under a sanitizer.
class RealTimeIntroWindowTest : public IntroWindowTest {};

TEST_P(RealTimeIntroWindowTest, WaitingForTheDisplayDoesNotUseUpACore) {
    RunningProgram intro(GetParam(), {}, TracedSettings());
    Window window = ProgramWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(WaitUntilTraced("FrameCount 10"));
    double cpuBefore = CpuSeconds(intro.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuSeconds(intro.Pid()) - cpuBefore, 0.5) << "waiting for the display should not use up a core";
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(intro.Finish(10).ExitCode, 0) << "after Esc";
}

// A monitor shows a frame from its first line, a millisecond after the retrace and
// back porch before it: the grey ramp that a pass loads just after a retrace is in
// the frame presented next, before the following retrace. The window takes a frame
// once the program waits for that retrace, so no frame is presented before the
// retrace ahead of it has ended. Two seconds of the show.
TEST_P(RealTimeIntroWindowTest, ARampLoadedAfterARetraceIsPresentedBeforeTheNextOne) {
    int code = -1;
    int64_t display = -1, loadedAfter = -1;
    int loads = 0, presentedInTime = 0, early = 0;
    for (const std::string& line : TraceOfRunClosedOnce("FrameCount 140", &code)) {
        std::istringstream fields(line);
        std::string event;
        int64_t frame = 0;
        double seconds = 0;
        fields >> event >> frame >> seconds;
        if (event == "presented") {
            early += seconds < static_cast<double>(VgaRetraceEnd(frame - 1)) / 1e9 - 1e-6;
            presentedInTime += loadedAfter >= 0 && frame == loadedAfter + 1;
            loadedAfter = -1;
        } else if (event == "display") {
            display = frame;
            loadedAfter = -1;
        } else if (event == "SetGreyRamp" && display >= 0) {
            ++loads;
            loadedAfter = display;
        }
    }
    EXPECT_EQ(code, 0) << "after the close request";
    EXPECT_EQ(early, 0) << "frames presented before the retrace ahead of them ended";
    ASSERT_GE(loads, 10);
    // A host too busy to wake within the frame may miss one now and then.
    EXPECT_GE(presentedInTime, loads * 9 / 10) << "of " << loads << " ramps loaded after a retrace";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, IntroWindowTest, testing::Values(INTRO_PATH, INTRO_GUS_PATH));
INSTANTIATE_TEST_SUITE_P(BothPrograms, RealTimeIntroWindowTest, testing::Values(INTRO_PATH, INTRO_GUS_PATH));

}  // namespace
