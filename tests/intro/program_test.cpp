#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include "tests/intro/show_trace.h"
#include "tests/support/run_program.h"

namespace {

std::map<std::string, std::string> Headless(std::map<std::string, std::string> more = {}) {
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
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("retrace-capture-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ProgramRun run = RunProgram(INTRO_PATH, {},
                                Headless({{"RETRACE_KEYS", "esc@12"}, {"RETRACE_CAPTURE", "3,9-10,500"},
                                          {"RETRACE_CAPTURE_DIR", dir.string()}}));
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"frame-000003.png", "frame-000009.png", "frame-000010.png"}));
    std::filesystem::remove_all(dir);
}

TEST(Program, TheUltraSoundBuildRunsTheSameWithAnyArgumentButTrails) {
    auto framesOf = [](const std::vector<std::string>& args) {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("retrace-args-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        ProgramRun run = RunProgram(INTRO_GUS_PATH, args,
                                    Headless({{"RETRACE_KEYS", "esc@8"}, {"RETRACE_CAPTURE", "all"},
                                              {"RETRACE_CAPTURE_DIR", dir.string()}}));
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Stdout + run.Stderr, "");
        std::map<std::string, std::string> frames;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream file(entry.path(), std::ios::binary);
            frames[entry.path().filename()] = std::string(std::istreambuf_iterator<char>(file), {});
        }
        std::filesystem::remove_all(dir);
        return frames;
    };
    auto plain = framesOf({});
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(framesOf({"setup"}), plain);
    EXPECT_EQ(framesOf({"-x", "/?x"}), plain);
    EXPECT_NE(framesOf({"/?"}), plain);  // trails: the turning, enlarged backdrop in every pass
}

TEST(Program, ABadSettingGetsOneLineAndCodeTwoBeforeAnythingStarts) {
    struct Case {
        const char* Name;
        const char* Value;
    } cases[] = {{"RETRACE_BACKEND", "tty"},    {"RETRACE_SCALE", "0"},   {"RETRACE_SCALE", "3x"},
                 {"RETRACE_DOS_MEMORY", "9999"}, {"RETRACE_KEYS", "esc"}, {"RETRACE_CAPTURE", "x"}};
    for (const Case& c : cases) {
        std::map<std::string, std::string> setting;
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
        std::string backend = "RETRACE_BACKEND=headless", cards = "RETRACE_CARDS=none", tracing = "RETRACE_TRACE=" + trace;
        char* argv[] = {const_cast<char*>(INTRO_PATH), nullptr};
        char* envp[] = {backend.data(), cards.data(), tracing.data(), nullptr};
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, INTRO_PATH, nullptr, nullptr, argv, envp), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without the clean-up";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        ExpectSoundClosedAtExit(TakeTraceFile(trace), 128 + signal);
    }
}

TEST(Program, TheWindowWithoutADisplayIsRefusedClearly) {
    ProgramRun run = RunProgram(INTRO_PATH, {}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"RETRACE_BACKEND", "window"}});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
}

}  // namespace
