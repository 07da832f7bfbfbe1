// Both programs as whole runs: Esc, captures, arguments, bad settings, stop signals, no display.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>
#include "tests/intro/show_trace.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_program.h"

namespace {

ProgramSettings Headless(ProgramSettings more = {}) {
    more.try_emplace("RETRACE_BACKEND", "headless");
    return more;
}

TEST(Program, BothBuildsEndOnEscWithCodeZeroAndNoOutput) {
    for (const char* path : {INTRO_PATH, INTRO_GUS_PATH}) {
        ProgramRun run = RunProgram(path, {}, Headless({{"RETRACE_KEYS", "esc@20"}}));
        EXPECT_EQ(run.ExitCode, 0) << path << run.Stderr;
        EXPECT_EQ(run.Stdout, "");
        EXPECT_EQ(run.Stderr, "");
    }
}

TEST(Program, CapturesTheChosenFramesAsPictures) {
    HeadlessRun run = RunHeadless(INTRO_PATH, {}, {{"RETRACE_KEYS", "esc@12"}}, "3,9-10,500", false);
    EXPECT_EQ(run.Run.ExitCode, 0) << run.Run.Stderr;
    std::vector<std::string> files;
    for (const auto& [name, png] : run.Frames) files.push_back(name);
    EXPECT_EQ(files, (std::vector<std::string>{"frame-000003.png", "frame-000009.png", "frame-000010.png"}));
}

TEST(Program, TheUltraSoundBuildRunsTheSameWithAnyArgumentButTrails) {
    auto framesOf = [](const std::vector<std::string>& args) {
        HeadlessRun run = RunHeadless(INTRO_GUS_PATH, args, {{"RETRACE_KEYS", "esc@8"}}, "all", false);
        EXPECT_EQ(run.Run.ExitCode, 0);
        EXPECT_EQ(run.Run.Stdout + run.Run.Stderr, "");
        return run.Frames;
    };
    auto plain = framesOf({});
    ASSERT_EQ(plain.size(), 9u);
    // Frames of one colour would compare equal whatever the arguments did.
    RgbPicture last = DecodePng(plain.rbegin()->second);
    EXPECT_GT(std::set<uint32_t>(last.Pixels.begin(), last.Pixels.end()).size(), 16u) << "no picture shown";
    EXPECT_EQ(FramesThatDiffer(framesOf({"setup"}), plain), "");
    EXPECT_EQ(FramesThatDiffer(framesOf({"-x", "/?x"}), plain), "");
    EXPECT_NE(FramesThatDiffer(framesOf({"/?"}), plain), "");  // trails: the turning, enlarged backdrop in every pass
}

TEST(Program, ABadSettingGetsOneLineAndCodeTwoBeforeAnythingStarts) {
    struct Case {
        const char* Name;
        const char* Value;
    } cases[] = {{"RETRACE_BACKEND", "tty"},    {"RETRACE_SCALE", "0"},   {"RETRACE_SCALE", "3x"},
                 {"RETRACE_DOS_MEMORY", "9999"}, {"RETRACE_KEYS", "esc"}, {"RETRACE_CAPTURE", "x"}};
    for (const Case& c : cases) {
        ProgramSettings setting;
        setting[c.Name] = c.Value;
        ProgramRun run = RunProgram(INTRO_PATH, {}, Headless(setting));
        EXPECT_EQ(run.ExitCode, 2) << c.Name << "=" << c.Value;
        EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Name), std::string::npos) << run.Stderr;
        EXPECT_EQ(run.Stdout, "");
    }
}

TEST(Program, CtrlCAndATerminationRequestEndItThroughTheCleanExitClosingSoundFirst) {
    for (int signal : {SIGINT, SIGTERM}) {
        std::string trace = (std::filesystem::temp_directory_path() /
                             ("retrace-stop-" + std::to_string(getpid()) + ".txt")).string();
        // Without a card the background never moves, so the show waits for Esc.
        RunningProgram intro(INTRO_PATH, {}, Headless({{"RETRACE_CARDS", "none"}, {"RETRACE_TRACE", trace}}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(intro.Pid(), signal);
        ProgramRun run = intro.Finish(10);
        ASSERT_EQ(run.Signal, 0) << "ended by the signal itself, without the clean-up";
        EXPECT_EQ(run.ExitCode, 128 + signal);
        ExpectSoundClosedAtExit(TakeTraceFile(trace), 128 + signal);
    }
}

TEST(Program, TheWindowWithoutADisplayIsRefusedClearly) {
    ProgramRun run = RunProgram(INTRO_PATH, {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"RETRACE_BACKEND", "window"}});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
}

}  // namespace
