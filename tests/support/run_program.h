// Runs the programs of whole-program tests, each with a deadline.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Extra environment variables, name to value. The host's own RETRACE_, ULTRASND and
// BLASTER settings are left out of every run, so only what a test gives counts.
using ProgramSettings = std::map<std::string, std::string>;

// How a program ended and what it wrote.
struct ProgramRun {
    int ExitCode = -1;  // -1: it did not exit by itself (a signal, or killed at the deadline)
    int Signal = 0;     // the signal that ended it, if one did
    std::string Stdout;
    std::string Stderr;
};

// A program started and left running while the test acts on it. Its output goes to
// files, so it never blocks on a pipe nobody reads. Signals in `blocked` start
// blocked: one sent at once then waits from the program's first instruction.
class RunningProgram {
public:
    RunningProgram(const std::string& path, const std::vector<std::string>& args,
                   const ProgramSettings& settings, const std::vector<int>& blocked = {});
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // Kills it if it still runs.
    ~RunningProgram();

    pid_t Pid() const { return Pid_; }
    // True once it has ended.
    bool Ended();
    // Waits for the end. A program still running after timeoutSeconds is killed and
    // the test fails.
    ProgramRun Finish(double timeoutSeconds);

private:
    std::string Path_;
    pid_t Pid_ = -1;
    int Status_ = 0;
    bool Reaped_ = false;
    std::FILE* Stdout_ = nullptr;
    std::FILE* Stderr_ = nullptr;
};

// Runs `condition` every 20 ms until it holds or `seconds` have passed: for a sign of
// life from a program (a file, a trace line), never a fixed sleep.
bool WaitUntil(double seconds, const std::function<bool()>& condition);

// Runs a program to its end; killed and failed after timeoutSeconds.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const ProgramSettings& settings, double timeoutSeconds = 60);
