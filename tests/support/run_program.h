#pragma once
#include <map>
#include <string>
#include <vector>

// Runs a program to its end with extra environment variables; what it wrote and
// how it ended.
struct ProgramRun {
    int ExitCode = -1;  // -1: killed by a signal or not started
    std::string Stdout;
    std::string Stderr;
};

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment, int timeoutSeconds = 60);
