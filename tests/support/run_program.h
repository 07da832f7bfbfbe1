#pragma once
#include <map>
#include <string>
#include <vector>

// Runs a program to its end with extra environment variables; what it wrote and
// how it ended.
struct ProgramRun {
    int ExitCode = -1;  // -1: killed by a signal or not started
    int Signal = 0;     // the signal that killed it
    std::string Stdout;
    std::string Stderr;
};

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment, int timeoutSeconds = 60);

// A program started to be ended from outside: its stderr kept in a file, stdout
// dropped. Signals in `blocked` start blocked (one sent at once is then pending from
// the program's first instruction), those in `ignored` ignored, as nohup does.
struct RunningProgram {
    int Pid = -1;
    std::string StderrPath;
};
RunningProgram StartProgram(const std::string& path, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& environment,
                            const std::vector<int>& blocked = {}, const std::vector<int>& ignored = {});
// Waits for its end, killing it after `timeoutSeconds`: exit code or signal, stderr.
ProgramRun WaitForProgram(RunningProgram* program, double timeoutSeconds);
