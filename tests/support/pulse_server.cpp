// The tests' private PulseAudio server: started in its own folder, ended with the test.
#include "tests/support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <vector>

extern char** environ;

NullSinkServer::NullSinkServer() {
    std::string dir = ::testing::TempDir() + "retrace-pulse-" + std::to_string(getpid());
    Socket = dir + "/native";
    std::string home = "HOME=" + dir, runtime = "XDG_RUNTIME_DIR=" + dir;
    mkdir(dir.c_str(), 0700);
    std::string sink = "module-null-sink sink_name=retrace";
    std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + Socket;
    const char* argv[] = {"pulseaudio",           "-n",   "--daemonize=no", "--exit-idle-time=-1",
                          "--use-pid-file=false", "-L",   sink.c_str(),     "-L",
                          native.c_str(),         nullptr};
    std::vector<char*> env{home.data(), runtime.data()};
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    // Its own process, ended with the test's even when the test dies first, and
    // quiet: it must not hold the test's output open.
    Pid = fork();
    if (Pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvpe("pulseaudio", const_cast<char**>(argv), env.data());
        _exit(127);
    }
    for (int i = 0; i < 100 && Pid > 0 && access(Socket.c_str(), F_OK) != 0; ++i) usleep(20000);
}

NullSinkServer::~NullSinkServer() {
    if (Pid > 0) {
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
}

bool NullSinkServer::Running() const { return Pid > 0 && access(Socket.c_str(), F_OK) == 0; }
