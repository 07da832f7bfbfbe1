#pragma once
#include <string>
#include <vector>

// Runs a program with the arguments given and the host environment plus (or with
// replaced) NAME=VALUE settings, headless. Gives its standard output and exit code
// (-1 when it did not exit normally).
struct ProbeRun {
    std::string Out;
    int Code;
};
ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& settings = {});
