// The whole show recorded as a video, beside the same headless run without recording,
// each as a multiple of real time.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double FrameSeconds = 359200.0 / 25175000.0;

// Runs the intro headless with extra settings to its end; the wall time it took, or
// a negative number when it failed.
double RunIntro(const std::vector<std::string>& settings) {
    std::vector<std::string> strings = {"RETRACE_BACKEND=headless"};
    strings.insert(strings.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (std::string& s : strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(INTRO_PATH), nullptr};
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, INTRO_PATH, nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Frames in a video, as its header says.
long VideoFrames(const std::string& path) {
    std::string command = "ffprobe -v error -select_streams v -show_entries stream=nb_frames -of csv=p=0 '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    long frames = -1;
    if (pipe && std::fscanf(pipe, "%ld", &frames) != 1) frames = -1;
    if (pipe) pclose(pipe);
    return frames;
}

std::string VideoPath() { return "/tmp/retrace-bench-" + std::to_string(getpid()) + ".mp4"; }

// The show's length, from a recording of it (made once).
double ShowSeconds() {
    static double seconds = [] {
        std::string video = VideoPath();
        if (RunIntro({"RETRACE_VIDEO=" + video, "RETRACE_VIDEO_SIZE=320x240"}) < 0) return -1.0;
        long frames = VideoFrames(video);
        std::remove(video.c_str());
        return frames > 0 ? static_cast<double>(frames) * FrameSeconds : -1.0;
    }();
    return seconds;
}

void Report(benchmark::State& state, double wall, double show) {
    state.SetIterationTime(wall);
    state.counters["show_s"] = show;
    state.counters["x_real_time"] = show / wall;
}

// The headless run alone: virtual time, no capture.
void WholeShowHeadless(benchmark::State& state) {
    double show = ShowSeconds();
    if (show < 0) return state.SkipWithError("the show could not be recorded to learn its length");
    for (auto _ : state) {
        double wall = RunIntro({});
        if (wall < 0) return state.SkipWithError("the run failed");
        Report(state, wall, show);
    }
}
BENCHMARK(WholeShowHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same run recorded as H.264 + AAC in MP4 at 1280 x 960 (ffmpeg's own work included).
void WholeShowRecordedMp4(benchmark::State& state) {
    double show = ShowSeconds();
    if (show < 0) return state.SkipWithError("ffmpeg is missing or the recording failed");
    std::string video = VideoPath();
    for (auto _ : state) {
        double wall = RunIntro({"RETRACE_VIDEO=" + video, "RETRACE_VIDEO_SIZE=1280x960"});
        if (wall < 0) return state.SkipWithError("the recording failed");
        Report(state, wall, show);
    }
    std::remove(video.c_str());
}
BENCHMARK(WholeShowRecordedMp4)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
