// How a run in a window ends from outside: stop signals from its first instruction
// on, and the X server going away. Each ends through the clean exit, files whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <filesystem>

#include "tests/support/run_program.h"
#include "tests/support/whole_files.h"
#include "tests/window/x_session.h"

namespace {

namespace fs = std::filesystem;

class WindowEndingTest : public testing::Test {
protected:
    void SetUp() override {
        if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        std::string error;
        ASSERT_TRUE(Display.Start(&error)) << error;
        Wav = fs::temp_directory_path() / ("retrace-window-" + std::to_string(getpid()) + ".wav");
        fs::remove(Wav);
    }
    void TearDown() override { fs::remove(Wav); }

    ProgramSettings IntroSettings() const {
        return {{"DISPLAY", Display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"}, {"RETRACE_WAV", Wav.string()}};
    }
    bool WindowShown() {
        return WaitUntil(10, [&] { return FindWindow(Display.Connection(), "Retrace") != 0; });
    }

    VirtualDisplay Display;
    fs::path Wav;
};

TEST_F(WindowEndingTest, EveryStopSignalEndsTheRunThroughTheCleanExitFromStartUpOn) {
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        for (bool atStartUp : {true, false}) {
            std::string context = std::string(strsignal(signal)) + (atStartUp ? " at start-up" : " in the window");
            // At start-up: sent at once, pending from the first instruction.
            RunningProgram intro(INTRO_PATH, {}, IntroSettings(),
                                 atStartUp ? std::vector<int>{signal} : std::vector<int>{});
            if (!atStartUp) {
                ASSERT_TRUE(WindowShown()) << context;
            }
            kill(intro.Pid(), signal);
            ProgramRun run = intro.Finish(20);
            EXPECT_EQ(run.Signal, 0) << context << ": ended by the signal itself, past the clean-up";
            EXPECT_EQ(run.ExitCode, 128 + signal) << context;
            EXPECT_EQ(run.Stderr, "") << context;
            EXPECT_TRUE(WholeWav(Wav.string())) << context;
        }
    }
}

TEST_F(WindowEndingTest, TheXServerGoingAwayEndsTheRunThroughTheCleanExitWithOneLine) {
    RunningProgram intro(INTRO_PATH, {}, IntroSettings());
    ASSERT_TRUE(WindowShown());
    Display.Kill();
    ProgramRun run = intro.Finish(20);
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stderr, "retrace: the display went away (the X server closed the connection)\n");
    EXPECT_TRUE(WholeWav(Wav.string()));
}

}  // namespace
