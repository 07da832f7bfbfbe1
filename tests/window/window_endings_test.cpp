// How a run in a window ends from outside: stop signals from its first instruction
// on, and the X server going away. Each ends through the clean exit, files whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit stereo PCM WAV whose sizes say what the file holds (data size checked).
bool WholeWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string s(std::istreambuf_iterator<char>(in), {});
    auto le32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
        return v;
    };
    return s.size() >= 44 && s.compare(0, 4, "RIFF") == 0 && le32(4) == s.size() - 8 &&
           s.compare(36, 4, "data") == 0 && le32(40) == s.size() - 44;
}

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

    RunningProgram StartIntro(const std::vector<int>& blocked = {}) {
        return StartProgram(INTRO_PATH, {},
                            {{"DISPLAY", Display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                             {"SDL_AUDIODRIVER", "dummy"}, {"RETRACE_WAV", Wav.string()}},
                            blocked);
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
            RunningProgram intro = StartIntro(atStartUp ? std::vector<int>{signal} : std::vector<int>{});
            if (!atStartUp) {
                ASSERT_TRUE(WindowShown()) << context;
            }
            kill(intro.Pid, signal);
            ProgramRun run = WaitForProgram(&intro, 20);
            EXPECT_EQ(run.Signal, 0) << context << ": ended by the signal itself, past the clean-up";
            EXPECT_EQ(run.ExitCode, 128 + signal) << context;
            EXPECT_EQ(run.Stderr, "") << context;
            EXPECT_TRUE(WholeWav(Wav)) << context;
        }
    }
}

TEST_F(WindowEndingTest, TheXServerGoingAwayEndsTheRunThroughTheCleanExitWithOneLine) {
    RunningProgram intro = StartIntro();
    ASSERT_TRUE(WindowShown());
    Display.Kill();
    ProgramRun run = WaitForProgram(&intro, 20);
    EXPECT_EQ(run.Signal, 0);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stderr, "retrace: the display went away (the X server closed the connection)\n");
    EXPECT_TRUE(WholeWav(Wav));
}

}  // namespace
