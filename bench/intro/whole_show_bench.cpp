// The whole show as a program, headless, without capture and recorded as a video: how
// many times faster than real time it runs.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool Run(const char* program, const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s(*e);
        if (s.rfind("RETRACE_", 0) != 0) env.push_back(s);
    }
    env.push_back("RETRACE_BACKEND=headless");
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The show's length on its own clock: the time of the last display frame it traced.
double ShowSeconds(const char* program, const std::string& cards) {
    std::string trace = "/tmp/retrace-bench-trace-" + std::to_string(getpid()) + ".txt";
    if (!Run(program, {"RETRACE_TRACE=" + trace, cards})) return 0;
    std::ifstream in(trace);
    double seconds = 0;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("display ", 0) == 0) seconds = std::stod(line.substr(line.rfind(' ') + 1));
    std::remove(trace.c_str());
    return seconds;
}

// The cards installed: the UltraSound (found first), or a card the kit mixes for.
void WholeShow(benchmark::State& state, const char* program, const char* cards) {
    const std::string installed = std::string("RETRACE_CARDS=") + cards;
    const double show = ShowSeconds(program, installed);
    if (show <= 0) {
        state.SkipWithError("the show did not run");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!Run(program, {installed})) {
            state.SkipWithError("the show did not end with code 0");
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["show_s"] = show;
    state.counters["x_real_time"] = show * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK_CAPTURE(WholeShow, intro, INTRO_PATH, "gus")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeShow, intro_sound_blaster, INTRO_PATH, "sb")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(WholeShow, intro_gus, INTRO_GUS_PATH, "gus")->Unit(benchmark::kMillisecond)->UseRealTime();

// The first of those runs recorded as H.264 + AAC in MP4 at 1280 x 960, ffmpeg's own
// work included: what ./record-intro costs.
void WholeShowRecordedMp4(benchmark::State& state) {
    const std::string installed = "RETRACE_CARDS=gus";
    const double show = ShowSeconds(INTRO_PATH, installed);
    const std::string video = "/tmp/retrace-bench-video-" + std::to_string(getpid()) + ".mp4";
    double wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (show <= 0 || !Run(INTRO_PATH, {installed, "RETRACE_VIDEO=" + video, "RETRACE_VIDEO_SIZE=1280x960"})) {
            state.SkipWithError("the recording failed (is ffmpeg installed?)");
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::remove(video.c_str());
    state.counters["show_s"] = show;
    state.counters["x_real_time"] = show * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(WholeShowRecordedMp4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
