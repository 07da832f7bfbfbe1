// Programs started with a clean environment, output to files, waited for and killed at the deadline.
#include "tests/support/run_program.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

bool HostSetting(const std::string& entry) {
    std::string name = entry.substr(0, entry.find('='));
    return name.rfind("RETRACE_", 0) == 0 || name == "ULTRASND" || name == "BLASTER";
}

std::vector<std::string> EnvironmentWith(const ProgramSettings& settings) {
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!HostSetting(entry) && !settings.count(entry.substr(0, entry.find('=')))) result.push_back(entry);
    }
    for (const auto& [name, value] : settings) result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

std::string ReadAll(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& path, const std::vector<std::string>& args,
                               const ProgramSettings& settings, const std::vector<int>& blocked)
    : Path_(path), Stdout_(std::tmpfile()), Stderr_(std::tmpfile()) {
    if (!Stdout_ || !Stderr_) {
        ADD_FAILURE() << "no temporary files for the output of " << path;
        return;
    }
    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> environment = EnvironmentWith(settings);
    std::vector<char*> argv = Pointers(words), envp = Pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(Stdout_), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(Stderr_), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : blocked) sigaddset(&mask, s);
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    int error = posix_spawn(&Pid_, path.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Pid_ = -1;
        ADD_FAILURE() << "cannot start " << path << ": " << std::strerror(error);
    }
}

RunningProgram::~RunningProgram() {
    if (Pid_ > 0 && !Ended()) {
        kill(Pid_, SIGKILL);
        waitpid(Pid_, nullptr, 0);
    }
    if (Stdout_) std::fclose(Stdout_);
    if (Stderr_) std::fclose(Stderr_);
}

bool RunningProgram::Ended() {
    if (Pid_ <= 0) return true;
    if (!Reaped_) Reaped_ = waitpid(Pid_, &Status_, WNOHANG) == Pid_;
    return Reaped_;
}

ProgramRun RunningProgram::Finish(double timeoutSeconds) {
    ProgramRun run;
    if (Pid_ <= 0) return run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!Ended()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(Pid_, SIGKILL);
            waitpid(Pid_, &Status_, 0);
            Reaped_ = true;
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", timeoutSeconds);
            ADD_FAILURE() << Path_ << " still ran after " << seconds << " s and was killed";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(Status_)) run.ExitCode = WEXITSTATUS(Status_);
    if (WIFSIGNALED(Status_)) run.Signal = WTERMSIG(Status_);
    if (Stdout_) run.Stdout = ReadAll(Stdout_);
    if (Stderr_) run.Stderr = ReadAll(Stderr_);
    return run;
}

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const ProgramSettings& settings, double timeoutSeconds) {
    RunningProgram program(path, args, settings);
    return program.Finish(timeoutSeconds);
}

bool WaitUntil(double seconds, const std::function<bool()>& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
