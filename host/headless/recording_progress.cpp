// Draws "frame N of M, speed, time left" in place on the terminal while a recording runs.
#include "host/headless/recording_progress.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FrameSeconds = 359200.0 / 25175000.0;

bool OnTerminal = false;
bool LineShown = false;
std::string Name;
int64_t Total = 0;
Clock::time_point Began, LastDrawn;

double Seconds(int64_t frames) { return static_cast<double>(frames) * FrameSeconds; }

double Elapsed() { return std::chrono::duration<double>(Clock::now() - Began).count(); }

std::string Minutes(double seconds) {
    long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

void ProgressStart(const std::string& name, int64_t total) {
    OnTerminal = isatty(STDERR_FILENO) == 1;
    LineShown = false;
    Name = name;
    Total = total;
    Began = LastDrawn = Clock::now();
}

void ProgressFrame(int64_t done) {
    if (!OnTerminal || Clock::now() - LastDrawn < std::chrono::milliseconds(200)) return;
    LastDrawn = Clock::now();
    double elapsed = Elapsed();
    double speed = elapsed > 0 ? Seconds(done) / elapsed : 0;
    char line[256];
    if (Total > 0 && done > 0) {
        double left = static_cast<double>(Total - done) * elapsed / static_cast<double>(done);
        std::snprintf(line, sizeof line, "recording %s: frame %lld of %lld (%d%%), %.1fx real time, %s left",
                      Name.c_str(), static_cast<long long>(done), static_cast<long long>(Total),
                      static_cast<int>(done * 100 / Total), speed, Minutes(left).c_str());
    } else {
        std::snprintf(line, sizeof line, "recording %s: frame %lld, %.1fx real time", Name.c_str(),
                      static_cast<long long>(done), speed);
    }
    std::fprintf(stderr, "\r%s\033[K", line);
    std::fflush(stderr);
    LineShown = true;
}

void ProgressClear() {
    if (LineShown) std::fprintf(stderr, "\r\033[K");
    LineShown = false;
}

void ProgressEnd(int64_t done) {
    if (!OnTerminal) return;
    ProgressClear();
    double elapsed = Elapsed();
    std::fprintf(stderr, "recorded %s: %lld frames, %s of show in %s (%.1fx real time)\n", Name.c_str(),
                 static_cast<long long>(done), Minutes(Seconds(done)).c_str(), Minutes(elapsed).c_str(),
                 elapsed > 0 ? Seconds(done) / elapsed : 0.0);
}
