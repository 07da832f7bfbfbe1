#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment, int timeoutSeconds) {
    ProgramRun run;
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return run;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, left) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.Stdout : run.Stderr).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    return run;
}

RunningProgram StartProgram(const std::string& path, const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& environment,
                            const std::vector<int>& blocked, const std::vector<int>& ignored) {
    static int started = 0;
    RunningProgram program;
    program.StderrPath = "/tmp/retrace-stderr-" + std::to_string(getpid()) + "-" + std::to_string(++started);
    // Blocked from before the fork, so that one sent as soon as this returns waits.
    sigset_t mask, old;
    sigemptyset(&mask);
    for (int s : blocked) sigaddset(&mask, s);
    pthread_sigmask(SIG_BLOCK, &mask, &old);
    pid_t pid = fork();
    if (pid == 0) {
        int err = open(program.StderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = open("/dev/null", O_WRONLY);
        dup2(err, 2);
        dup2(null, 1);
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        for (int s : ignored) signal(s, SIG_IGN);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    program.Pid = pid;
    return program;
}

ProgramRun WaitForProgram(RunningProgram* program, double timeoutSeconds) {
    ProgramRun run;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    int status = 0;
    while (waitpid(program->Pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(program->Pid, SIGKILL);
            waitpid(program->Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    program->Pid = -1;
    if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.Signal = WTERMSIG(status);
    std::ifstream err(program->StderrPath, std::ios::binary);
    run.Stderr.assign(std::istreambuf_iterator<char>(err), {});
    unlink(program->StderrPath.c_str());
    return run;
}
