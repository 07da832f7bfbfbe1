// Runs the quick pass in a child process and brings back its frame count and sound rate.
#include "platform/headless/recording_survey.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_exit.h"
#include "platform/stop_signals.h"

namespace {

Survey Seen;
int ReportFd = -1;

void Report() {
    char line[64];
    int n = std::snprintf(line, sizeof line, "%lld %u\n", static_cast<long long>(Seen.Frames), Seen.Rate);
    if (write(ReportFd, line, static_cast<size_t>(n)) != n) return;  // the parent then knows nothing
}

void BecomePass(int reportFd) {
    ReportFd = reportFd;
    Seen = Survey{};
    Seen.Frames = 0;
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
    AtDosExit(Report);
}

// Everything the pass writes, until it ends (the pipe closes); false on a stop signal.
bool ReadReport(int fd, std::string* text) {
    for (;;) {
        if (StopSignalReceived()) return false;
        pollfd in{fd, POLLIN, 0};
        if (poll(&in, 1, -1) < 0) continue;  // a signal: looked at above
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
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        BecomePass(ends[1]);
        return true;
    }
    close(ends[1]);
    std::string text;
    bool ended = pid > 0 && ReadReport(ends[0], &text);
    close(ends[0]);
    if (pid > 0 && !ended) kill(pid, SIGKILL);
    if (pid > 0)
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    StopIfRequested();
    long long frames = -1;
    unsigned rate = 0;
    if (std::sscanf(text.c_str(), "%lld %u", &frames, &rate) == 2) {
        survey->Frames = frames;
        survey->Rate = rate;
    }
    return false;
}

void SurveySawFrame(int64_t frame) { Seen.Frames = frame + 1; }

void SurveySawSound(uint32_t rate) {
    if (Seen.Rate == 0) Seen.Rate = rate;
}
