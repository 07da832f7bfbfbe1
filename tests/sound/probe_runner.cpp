#include "tests/sound/probe_runner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {
std::string NameOf(const std::string& setting) { return setting.substr(0, setting.find('=')); }

// The sound set-up of the host must not leak into the run: only what a test gives.
bool Governed(const std::string& setting) {
    std::string name = NameOf(setting);
    return name.rfind("RETRACE_", 0) == 0 || name == "ULTRASND" || name == "BLASTER";
}
}  // namespace

ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& args,
                  const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!Governed(*e)) env.push_back(*e);
    env.push_back("RETRACE_BACKEND=headless");
    for (const std::string& s : settings) env.push_back(s);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {"pipe failed", -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {std::string("spawn failed: ") + std::strerror(spawned), -1};
    }
    ProbeRun run{"", -1};
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) run.Out.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.Code = WEXITSTATUS(status);
    return run;
}
