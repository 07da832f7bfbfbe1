// Runs the quick pass in a child process and brings back its frame count and sound rate.
#include "host/headless/recording_survey.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "host/headless/headless_backend.h"
#include "pc/dos_exit.h"
#include "pc/stop_request.h"

namespace {

// A run that does not end by itself (one waiting for a key) would keep the pass
// going for ever: after this long the recording starts without knowing its length.
constexpr int PassMilliseconds = 3000;

int64_t FramesSeen = 0;
bool RateTold = false;
int SeenWidth = 0, SeenHeight = 0;  // -1: more than one size
int ReportFd = -1;

void Tell(const char* format, long long value) {
    char line[64];
    int n = std::snprintf(line, sizeof line, format, value);
    if (write(ReportFd, line, static_cast<size_t>(n)) != n) return;  // the parent then knows less
}

void Report() {
    Tell("frames %lld\n", static_cast<long long>(FramesSeen));
    if (HeadlessKeysRanOut()) Tell("keys %lld\n", 0);
    if (SeenWidth > 0) {
        Tell("width %lld\n", SeenWidth);
        Tell("height %lld\n", SeenHeight);
    }
}

void BecomePass(int reportFd, pid_t parent) {
    // The pass ends with the recording, even one killed outright.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    ReportFd = reportFd;
    FramesSeen = 0;
    RateTold = false;
    SeenWidth = SeenHeight = 0;
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    AtDosExit(Report);
}

// What the pass tells until it ends (the pipe closes) or runs out of time; false on
// a stop signal.
bool ReadReport(int fd, std::string* text) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(PassMilliseconds);
    for (;;) {
        if (StopSignalReceived()) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return true;
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;  // a signal or the time: seen above
        char buffer[128];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
        if (n > 0) text->append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

bool SurveyFork(Survey* survey) {
    *survey = Survey{};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    std::fflush(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        BecomePass(ends[1], parent);
        return true;
    }
    close(ends[1]);
    std::string text;
    bool stopped = pid > 0 && !ReadReport(ends[0], &text);
    close(ends[0]);
    if (pid > 0) {
        kill(pid, SIGKILL);  // ended already, or out of time
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (stopped) StopIfRequested();
    std::stringstream lines(text);
    std::string word;
    long long value = 0;
    while (lines >> word >> value) {
        if (word == "rate") survey->Rate = static_cast<uint32_t>(value);
        if (word == "frames") survey->Frames = value;
        if (word == "keys") survey->KeysRanOut = true;
        if (word == "width") survey->Width = static_cast<int>(value);
        if (word == "height") survey->Height = static_cast<int>(value);
    }
    return false;
}

void SurveySawFrame(int64_t frame) { FramesSeen = frame + 1; }

void SurveySawPicture(int width, int height) {
    if (SeenWidth == 0) {
        SeenWidth = width;
        SeenHeight = height;
    } else if (width != SeenWidth || height != SeenHeight) {
        SeenWidth = SeenHeight = -1;
    }
}

void SurveySawSound(uint32_t rate) {
    if (RateTold) return;
    RateTold = true;
    Tell("rate %lld\n", rate);
}
