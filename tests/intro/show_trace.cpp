// Whole-program runs with a trace, and the trace read as passes, interludes and finale.
#include "tests/intro/show_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/run_program.h"

namespace {

bool Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

std::vector<std::string> WordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

int Number(const std::string& word) { return std::stoi(word); }

}  // namespace

std::vector<std::string> TakeTraceFile(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    return lines;
}

void ExpectSoundClosedAtExit(const std::vector<std::string>& lines, int code) {
    auto exit = std::find(lines.begin(), lines.end(), "DosExit " + std::to_string(code));
    ASSERT_NE(exit, lines.end());
    ASSERT_NE(exit + 1, lines.end());
    EXPECT_EQ(exit[1], "SoundClose");
    std::string timer = "SetTimerVector BIOS";
    for (const std::string& line : lines)
        if (line.rfind("SetTimerVector", 0) == 0) timer = line;
    EXPECT_EQ(timer, "SetTimerVector BIOS");
}

ShowRun RunShow(const std::string& program, std::map<std::string, std::string> settings,
                const std::vector<std::string>& args) {
    static int runs = 0;
    std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                  ("retrace-show-" + std::to_string(getpid()) + "-" + std::to_string(runs++) + ".txt");
    settings.try_emplace("RETRACE_BACKEND", "headless");
    settings["RETRACE_TRACE"] = trace.string();
    ProgramRun run = RunProgram(program, args, settings, 300);
    return {run.ExitCode, run.Stdout, run.Stderr, TakeTraceFile(trace.string())};
}

bool IsSoundCall(const std::string& line) {
    for (const char* area : {"Sound", "Sample", "Channel", "DevicePoll"})
        if (Starts(line, area)) return true;
    return false;
}

Show ReadShow(const std::vector<std::string>& lines) {
    Show show;
    int64_t display = -1;
    int64_t interludeStart = -1;
    bool inFinale = false, finaleOver = false;
    for (const std::string& line : lines) {
        std::vector<std::string> w = WordsOf(line);
        if (w.empty()) continue;
        if (finaleOver) {
            if (IsSoundCall(line)) show.Finale.SoundCallsAfter.push_back(line);
            continue;
        }
        if (w[0] == "display") {
            display = std::stoll(w[1]);
            if (!show.Finale.Ran) ++show.DisplaysBeforeFinale;
        } else if (w[0] == "DevicePoll") {
            (inFinale ? show.Finale.Polls : show.PollsBeforeFinale)++;
        } else if (w[0] == "Finale") {
            if (w[1] == "begin") {
                show.Finale.Ran = inFinale = true;
            } else {
                show.Finale.Steps = Number(w[2].substr(2));  // "n=238"
                inFinale = false;
                finaleOver = true;
            }
        } else if (inFinale) {
            if (w[0] == "ChannelRate") ++show.Finale.RateCalls;
        } else if (w[0] == "FrameCount") {
            Pass pass;
            pass.FrameCount = Number(w[1]);
            pass.Display = display;
            show.Passes.push_back(pass);
        } else if (show.Passes.empty()) {
            continue;
        } else if (w[0] == "Interlude") {
            Pass& pass = show.Passes.back();
            if (w[1] == "begin") {
                pass.Interlude = true;
                interludeStart = display;
                show.Interludes.push_back({pass.FrameCount, {}, false});
            } else if (w[1] == "esc") {
                pass.InterludeEsc = show.Interludes.back().Esc = true;
            }
            if (w[1] != "begin") interludeStart = -1;
        } else if (w[0] == "Flash" && interludeStart >= 0) {
            show.Interludes.back().FlashesAfter.push_back(static_cast<int>(display - interludeStart));
        } else {
            Pass& pass = show.Passes.back();
            if (w[0] == "ChannelPosition") pass.Readings.push_back(static_cast<uint16_t>(Number(w[3])));
            if (w[0] == "BeatEvent") {
                pass.Beats.push_back(Number(w[1]));
                pass.BeatX.push_back(Number(w[4]));
            }
            if (w[0] == "ChannelPlay" && w[1] == "1" && w[3] == "14000") pass.Hits.push_back(Number(w[4]));
            if (w[0] == "Flash") pass.Flashes.push_back(Number(w[1]));
            if (w[0] == "ChannelVolume" && w[1] == "0") pass.BackgroundVolumes.push_back(Number(w[2]));
        }
    }
    return show;
}

std::vector<std::string> BeatsOutOfStep(const Show& show) {
    std::vector<std::string> faults;
    uint16_t previous = 9999;
    int stage = 0;
    for (const Pass& pass : show.Passes) {
        if (pass.Interlude) {
            previous = 9999;
            stage = 2;
            continue;
        }
        if (pass.Readings.empty()) continue;
        uint16_t reading = pass.Readings.back();
        std::vector<int> expected;
        if (reading > 8051 && stage == 0) expected.push_back(8), stage = 1;
        if (reading > 14066 && stage == 1) expected.push_back(12), stage = 2;
        if (reading < previous) expected.push_back(16), stage = 0;
        // The pass that ends the main loop at a restart fires no beat.
        if (&pass == &show.Passes.back() && show.Finale.Ran && pass.Beats.empty() && reading < previous)
            expected.clear();
        if (expected != pass.Beats) {
            std::ostringstream fault;
            fault << "pass " << pass.FrameCount << ": reading " << reading << " after " << previous << " gave "
                  << pass.Beats.size() << " beats, not " << expected.size();
            faults.push_back(fault.str());
        }
        previous = reading;
    }
    return faults;
}
