// Every way a whole run can end: signals at start-up and mid-run, a full disk, files
// that would block, hostile setting values. Each leaves a clean end and whole files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tests/support/run_program.h"
#include "tests/support/whole_files.h"

extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

namespace fs = std::filesystem;
using Settings = std::map<std::string, std::string>;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder for a run's files; names and checks what the run left in it.
class RunFolder {
public:
    explicit RunFolder(const std::string& name)
        : Path_(fs::temp_directory_path() / ("retrace-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(Path_);
        fs::create_directories(Path_);
    }
    ~RunFolder() { fs::remove_all(Path_); }
    std::string operator/(const std::string& name) const { return (Path_ / name).string(); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Read while the run writes: a temporary file may be renamed under the listing.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(Path_))
            if (!entry.is_directory(ignored)) names.push_back(entry.path().lexically_relative(Path_).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every WAV and PNG is whole under its final name, and no temporary file is left.
    void ExpectOnlyWholeFiles(const std::string& context) const {
        for (const std::string& name : Names()) {
            std::string path = (Path_ / name).string();
            EXPECT_FALSE(name.ends_with(".part")) << context << ": " << name;
            bool whole = name.ends_with(".wav") ? WholeWav(path) : !name.ends_with(".png") || WholePng(path);
            EXPECT_TRUE(whole) << context << ": " << name;
        }
    }

private:
    fs::path Path_;
};

void ExpectOneLine(const ProgramRun& run, const std::string& context) {
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << context << ": " << run.Stderr.substr(0, 300);
    EXPECT_TRUE(run.Stderr.ends_with("\n")) << context;
    EXPECT_LT(run.Stderr.size(), 300u) << context;
    EXPECT_TRUE(std::all_of(run.Stderr.begin(), run.Stderr.end() - 1,
                            [](char c) { return c >= 0x20 && c < 0x7F; }))
        << context << ": a control character reaches the terminal";
}

struct Program {
    const char* Name;
    std::string Path;
    std::vector<std::string> Args;
    Settings Environment;  // RETRACE_WAV and RETRACE_CAPTURE_DIR are added
};

std::vector<Program> ProgramsWritingFiles() {
    return {
        {"intro", INTRO_PATH, {}, {{"RETRACE_BACKEND", "headless"}, {"RETRACE_CAPTURE", "all"}}},
        {"probe", ENDING_PROBE, {}, {{"RETRACE_BACKEND", "headless"}, {"RETRACE_CAPTURE", "0-3"}}},
        // Real time: the host's audio or, without one, a sink on the clock.
        {"sound check", SOUND_CHECK, {"--card", "sb", "--seconds", "30"}, {{"SDL_AUDIODRIVER", "dummy"}}},
    };
}

TEST(RunEndings, EveryStopSignalEndsTheRunThroughTheCleanExitAtStartUpAndMidRun) {
    for (const Program& program : ProgramsWritingFiles()) {
        for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
            for (bool atStartUp : {true, false}) {
                std::string context = std::string(program.Name) + " " + strsignal(signal) +
                                      (atStartUp ? " at start-up" : " mid-run");
                RunFolder folder("signal");
                Settings environment = program.Environment;
                environment["RETRACE_WAV"] = folder / "run.wav";
                environment["RETRACE_CAPTURE_DIR"] = folder / "capture";
                // At start-up: sent at once, pending from the first instruction.
                std::vector<int> blocked;
                if (atStartUp) blocked.push_back(signal);
                RunningProgram running(program.Path, program.Args, environment, blocked);
                // Mid-run: once the run has begun its files, the stop signals long in place.
                if (!atStartUp) {
                    EXPECT_TRUE(WaitUntil(20, [&] { return !folder.Names().empty(); })) << context;
                }
                kill(running.Pid(), signal);
                ProgramRun run = running.Finish(20);
                EXPECT_EQ(run.Signal, 0) << context << ": ended by the signal itself, past the clean-up";
                EXPECT_EQ(run.ExitCode, 128 + signal) << context;
                EXPECT_EQ(run.Stderr, "") << context;
                std::vector<std::string> names = folder.Names();
                EXPECT_NE(std::find(names.begin(), names.end(), "run.wav"), names.end()) << context;
                folder.ExpectOnlyWholeFiles(context);
            }
        }
    }
}

TEST(RunEndings, ASignalStartedIgnoredStaysIgnored) {
    RunFolder folder("ignored");
    RunningProgram running(
        "/usr/bin/nohup", {ENDING_PROBE},
        {{"RETRACE_BACKEND", "headless"}, {"RETRACE_CAPTURE", "0"}, {"RETRACE_CAPTURE_DIR", folder / "capture"}});
    // Its first frame captured: past nohup and the program's start-up.
    ASSERT_TRUE(WaitUntil(20, [&] { return !folder.Names().empty(); }));
    kill(running.Pid(), SIGHUP);
    // Of two pending signals the lower number is taken first: HUP before TERM.
    kill(running.Pid(), SIGTERM);
    ProgramRun run = running.Finish(20);
    EXPECT_EQ(run.ExitCode, 128 + SIGTERM);
}

TEST(RunEndings, AKilledRunLeavesNoBrokenFileUnderTheFinalName) {
    RunFolder folder("killed");
    Program sound = ProgramsWritingFiles()[2];
    sound.Environment["RETRACE_WAV"] = folder / "run.wav";
    RunningProgram running(sound.Path, sound.Args, sound.Environment);
    // Killed while it writes: once sound has reached the file.
    ASSERT_TRUE(WaitUntil(20, [&] {
        std::vector<std::string> names = folder.Names();
        std::error_code error;
        return !names.empty() && fs::file_size(folder / names[0], error) > 4096 && !error;
    }));
    kill(running.Pid(), SIGKILL);
    running.Finish(20);
    std::vector<std::string> names = folder.Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("run.wav.") && names[0].ends_with(".part")) << names[0];
}

// A file size limit stands in for a full disk: the write fails the same way.
TEST(RunEndings, AFullDiskIsReportedInOneLineWithCodeTwoAndLeavesOnlyWholeFiles) {
    struct Case {
        const char* Name;
        std::string Path;
        std::vector<std::string> Args;
        Settings Environment;
        const char* Variable;  // names a file or folder in the run's folder
        const char* File;
        const char* Setting;   // the one the line names
    } cases[] = {
        {"sound", SOUND_CHECK, {"--card", "sb", "--seconds", "60"}, {}, "RETRACE_WAV", "run.wav", "RETRACE_WAV"},
        {"pictures", ENDING_PROBE, {}, {{"RETRACE_CAPTURE", "all"}}, "RETRACE_CAPTURE_DIR", "capture",
         "RETRACE_CAPTURE"},
        {"trace", INTRO_PATH, {}, {}, "RETRACE_TRACE", "trace.txt", "RETRACE_TRACE"},
    };
    for (const Case& c : cases) {
        RunFolder folder("full");
        Settings environment = c.Environment;
        environment["RETRACE_BACKEND"] = "headless";
        environment[c.Variable] = folder / c.File;
        std::vector<std::string> args{"--fsize=50000", c.Path};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        ProgramRun run = RunProgram("/usr/bin/prlimit", args, environment, 30);
        EXPECT_EQ(run.Signal, 0) << c.Name;
        EXPECT_EQ(run.ExitCode, 2) << c.Name;
        ExpectOneLine(run, c.Name);
        EXPECT_NE(run.Stderr.find(std::string(c.Setting) + ": cannot write '"), std::string::npos) << run.Stderr;
        EXPECT_NE(run.Stderr.find("File too large"), std::string::npos) << run.Stderr;
        folder.ExpectOnlyWholeFiles(c.Name);
    }
}

TEST(RunEndings, WhatWouldBlockOrIsNoFileIsRefusedInOneLine) {
    RunFolder folder("fifo");
    ASSERT_EQ(mkfifo((folder / "fifo.wav").c_str(), 0600), 0);
    fs::create_directories(folder / "capture");
    ASSERT_EQ(mkfifo((folder / "capture/frame-000002.png").c_str(), 0600), 0);
    struct Case {
        Settings Environment;
        const char* Said;
    } cases[] = {
        {{{"RETRACE_WAV", folder / "fifo.wav"}}, "is not a regular file"},
        {{{"RETRACE_WAV", "/dev/full"}}, "is not a regular file"},
        {{{"RETRACE_WAV", folder / "capture"}}, "is not a regular file"},
        {{{"RETRACE_CAPTURE", "all"}, {"RETRACE_CAPTURE_DIR", folder / "capture"}}, "is not a regular file"},
        // A stream, not a file written whole: a FIFO is fine while something reads it.
        {{{"RETRACE_TRACE", folder / "fifo.wav"}}, "RETRACE_TRACE: cannot write '"},
        {{{"RETRACE_TRACE", folder / "fifo.wav"}}, "': a FIFO that nobody reads"},
        {{{"RETRACE_TRACE", folder / "capture"}}, "': Is a directory"},
    };
    for (Case& c : cases) {
        std::string context = c.Environment.begin()->second;
        c.Environment["RETRACE_BACKEND"] = "headless";
        c.Environment["RETRACE_KEYS"] = "esc@10";
        ProgramRun run = RunProgram(ENDING_PROBE, {}, c.Environment, 10);
        EXPECT_EQ(run.ExitCode, 2) << context;
        ExpectOneLine(run, context);
        EXPECT_NE(run.Stderr.find(c.Said), std::string::npos) << run.Stderr;
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"capture/frame-000000.png", "capture/frame-000001.png",
                                                        "capture/frame-000002.png", "fifo.wav"}));
}

TEST(RunEndings, ARefusedStartLeavesAnEarlierRecordingAsItWas) {
    RunFolder folder("refused");
    std::ofstream(folder / "run.wav") << "an earlier recording";
    ProgramRun run = RunProgram(INTRO_PATH, {},
                                {{"RETRACE_WAV", folder / "run.wav"}, {"RETRACE_BACKEND", "window"},
                                 {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"run.wav"});
    EXPECT_EQ(Contents(folder / "run.wav"), "an earlier recording");
}

TEST(RunEndings, TooLittleDosMemoryEndsAsTheProgramSaysAndThePcSaysWhatItRefused) {
    const struct {
        const char* Kilobytes;
        std::string Stderr;
    } cases[] = {
        {"100", "retrace: DOS memory ran short: a block of 39408 bytes was refused, the largest free one held 36192 "
                "bytes (RETRACE_DOS_MEMORY: 100 KB)\n"},
        {"448", ""},
    };
    for (const auto& c : cases) {
        ProgramRun run = RunProgram(INTRO_PATH, {},
                                    {{"RETRACE_BACKEND", "headless"}, {"RETRACE_DOS_MEMORY", c.Kilobytes},
                                     {"RETRACE_END", "300"}});
        EXPECT_EQ(run.ExitCode, 0) << c.Kilobytes;
        EXPECT_EQ(run.Stderr, c.Stderr) << c.Kilobytes;
    }
}

TEST(RunEndings, AnyValueOfASettingGetsOneShortLineOfOurs) {
    const std::string huge(100000, 'x');
    struct Case {
        Settings Environment;
        bool SoundCheckToo;  // the tool has no window and no capture
    } cases[] = {
        {{{"RETRACE_SCALE", "3\n\x1b[31mred"}}, true},
        {{{"RETRACE_KEYS", huge}}, true},
        {{{"RETRACE_KEYS", "esc@1,\x1b]0;title\x07@2"}}, true},
        {{{"RETRACE_CAPTURE", "1,\r2"}}, true},
        {{{"RETRACE_CARDS", "gus,\x1b[2J"}}, true},
        {{{"RETRACE_DOS_MEMORY", huge}}, true},
        {{{"RETRACE_BACKEND", "head\nless"}}, true},
        {{{"RETRACE_AUDIO", "pulse\x1b[2J"}}, true},
        {{{"RETRACE_AUDIO_LATENCY", "4"}}, true},
        {{{"RETRACE_AUDIO_LATENCY", "20ms"}}, true},
        {{{"RETRACE_WAV", "/no-such-folder/\x1b[31m" + huge}}, true},
        {{{"RETRACE_CAPTURE", "1"}, {"RETRACE_CAPTURE_DIR", "/proc/\x1b[1m"}}, false},
        // Displays that do not answer: the libraries under SDL have their say too.
        {{{"RETRACE_BACKEND", "window"}, {"DISPLAY", ":987"}, {"XDG_RUNTIME_DIR", ""}}, false},
        {{{"RETRACE_BACKEND", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-987"}, {"XDG_RUNTIME_DIR", ""}},
         false},
    };
    for (Case& c : cases) {
        std::string context = c.Environment.begin()->first;
        c.Environment.try_emplace("RETRACE_BACKEND", "headless");
        for (const char* path : {INTRO_PATH, SOUND_CHECK}) {
            if (path == std::string(SOUND_CHECK) && !c.SoundCheckToo) continue;
            ProgramRun run = RunProgram(path, {}, c.Environment, 10);
            EXPECT_EQ(run.ExitCode, 2) << context << " " << path;
            ExpectOneLine(run, context + " " + path);
        }
    }
}

TEST(RunEndings, APressAndReleaseInOneFrameAreBothSeen) {
    ProgramRun run = RunProgram(ENDING_PROBE, {}, {{"RETRACE_BACKEND", "headless"}, {"RETRACE_KEYS", "esc@50-50"}}, 20);
    EXPECT_EQ(run.ExitCode, 0) << "the press was lost";
}

// The exit ends with _Exit, which LeakSanitizer would never see. The build's own
// suppressions, there with no options set, pass over the host's libraries, not ours.
TEST(RunEndings, TheSanitizerBuildChecksForLeaksAtTheExit) {
    if (!__lsan_do_leak_check) GTEST_SKIP() << "not a sanitizer build";
    Settings environment{{"RETRACE_BACKEND", "headless"}, {"RETRACE_KEYS", "esc@5"}, {"LSAN_OPTIONS", ""}};
    ProgramRun clean = RunProgram(ENDING_PROBE, {}, environment);
    EXPECT_EQ(clean.ExitCode, 0) << clean.Stderr;
    ProgramRun leaking = RunProgram(ENDING_PROBE, {"leak"}, environment);
    EXPECT_NE(leaking.ExitCode, 0);
    EXPECT_NE(leaking.Stderr.find("LeakSanitizer: detected memory leaks"), std::string::npos) << leaking.Stderr;
    EXPECT_NE(leaking.Stderr.find("4096 byte(s) leaked"), std::string::npos) << leaking.Stderr;
}

}  // namespace
