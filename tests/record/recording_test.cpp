// Whole-program recordings: what ffmpeg wrote agrees with the run's own captures and sound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "host/headless/audio_track.h"
#include "host/nearest_scaler.h"
#include "host/shown_value.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

bool FfmpegInstalled() { return std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") == 0; }

// What a command writes on stdout (the paths here are our own temporary ones).
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ffprobe's "key=value" lines of one stream (v or a), frames counted by decoding.
std::map<std::string, std::string> Probe(const fs::path& video, const char* stream) {
    std::string text = Output("ffprobe -v error -count_frames -select_streams " + std::string(stream) +
                              " -show_entries stream=codec_name,pix_fmt,profile,r_frame_rate,nb_read_frames,"
                              "time_base,duration_ts,duration,sample_rate -of default=nw=1 '" + video.string() + "'");
    std::map<std::string, std::string> values;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// The chosen frames of a video as 24-bit RGB, in order.
std::string DecodeFrames(const fs::path& video, const std::vector<int>& frames) {
    std::string select;
    for (int f : frames) {
        if (!select.empty()) select += '+';
        select += "eq(n\\," + std::to_string(f) + ")";
    }
    return Output("ffmpeg -v error -i '" + video.string() + "' -vf \"select='" + select +
                  "'\" -vsync passthrough -f rawvideo -pix_fmt rgb24 -");
}

std::string DecodeSound(const fs::path& video) {
    return Output("ffmpeg -v error -i '" + video.string() + "' -map 0:a -f s16le -");
}

// A captured frame (320 x 200, or the 720 x 400 text page) scaled as the recording scales it.
std::string ScaledCapture(const fs::path& png, int width, int height) {
    std::string rgb = Output("ffmpeg -v error -i '" + png.string() + "' -f rawvideo -pix_fmt rgb24 -");
    std::string out(size_t(width) * size_t(height) * 3, '\0');
    bool text = rgb.size() == 720u * 400 * 3;
    if (!text && rgb.size() != 320u * 200 * 3) return "";
    NearestScaler scaler;
    NearestScalerResize(&scaler, text ? 720 : 320, text ? 400 : 200, width, height);
    ScaleNearest(scaler, reinterpret_cast<const uint8_t*>(rgb.data()), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

double MeanDifference(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(uint8_t(a[i]) - uint8_t(b[i]));
    return sum / static_cast<double>(a.size());
}

// Stereo 16-bit samples without the silence at either end.
std::string WithoutSilenceAround(const std::string& samples) {
    const std::string silent(4, '\0');
    size_t first = 0, end = samples.size() / 4 * 4;
    while (first < end && samples.compare(first, 4, silent) == 0) first += 4;
    while (end > first && samples.compare(end - 4, 4, silent) == 0) end -= 4;
    return samples.substr(first, end - first);
}

// The frame rate written into the file: 25175000 / 359200 in lowest terms.
constexpr const char* DisplayRate = "125875/1796";

class RecordingTest : public testing::Test {
protected:
    void SetUp() override {
        if (!FfmpegInstalled()) GTEST_SKIP() << "ffmpeg is not installed";
        Dir = fs::temp_directory_path() / ("retrace-record-" + std::to_string(getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    ProgramRun Record(std::map<std::string, std::string> settings, const std::vector<std::string>& args = {}) {
        settings.try_emplace("RETRACE_BACKEND", "headless");
        return RunProgram(INTRO_PATH, args, settings, 240);
    }
    std::vector<std::string> Names(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir;
};

TEST_F(RecordingTest, ALosslessStretchHoldsTheRunsFramesAndSoundExactly) {
    fs::path video = Dir / "stretch.mp4";
    ProgramRun run = Record({{"RETRACE_VIDEO", video}, {"RETRACE_VIDEO_CODEC", "lossless"},
                             {"RETRACE_VIDEO_SIZE", "640x480"}, {"RETRACE_VIDEO_FROM", "50"},
                             {"RETRACE_VIDEO_TO", "250"}, {"RETRACE_CAPTURE", "50,51,149,249"},
                             {"RETRACE_CAPTURE_DIR", Dir / "capture"}, {"RETRACE_WAV", Dir / "run.wav"}});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr, "") << "quiet when not on a terminal";

    auto v = Probe(video, "v");
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["profile"], "High 4:4:4 Predictive");
    EXPECT_EQ(v["r_frame_rate"], DisplayRate);
    EXPECT_EQ(v["nb_read_frames"], "200");
    EXPECT_EQ(v["time_base"], "1/125875");
    EXPECT_EQ(v["duration_ts"], std::to_string(200 * 1796)) << "200 frames of exactly 359200 / 25175000 s";
    auto a = Probe(video, "a");
    EXPECT_EQ(a["codec_name"], "alac");
    uint32_t rate = static_cast<uint32_t>(std::stoul(a["sample_rate"]));
    std::string sound = DecodeSound(video);
    EXPECT_EQ(sound.size() / 4, TrackSamplesForFrames(200, rate)) << "the sound ends where the last frame does";

    std::string frames = DecodeFrames(video, {0, 1, 99, 199});
    const size_t frameBytes = 640 * 480 * 3;
    ASSERT_EQ(frames.size(), 4 * frameBytes);
    const int captured[] = {50, 51, 149, 249};
    for (size_t i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.png", captured[i]);
        EXPECT_TRUE(frames.compare(i * frameBytes, frameBytes, ScaledCapture(Dir / "capture" / name, 640, 480)) == 0)
            << "recorded frame " << i << " is capture " << captured[i] << " scaled";
    }

    // The track is the card's output as the WAV has it, from the first frame's
    // scan-out on, in the same place to the sample. (At the very end the sample still
    // playing when the run ended is silence in both.)
    std::string wav = Contents(Dir / "run.wav");
    std::string played = WithoutSilenceAround(sound);
    if (wav.size() <= 44 || played.empty()) GTEST_SKIP() << "the run played no sound in this stretch";
    std::string all = wav.substr(44);
    size_t inWav = all.find(played);
    ASSERT_NE(inWav, std::string::npos) << "the track's sound, sample for sample, in the WAV";
    EXPECT_EQ(inWav / 4, sound.find(played) / 4 + TrackSamplesForFrames(50, rate))
        << "where the WAV has it: the track begins as frame 50 does";
}

TEST_F(RecordingTest, TheDefaultH264AndAacAgreesWithTheCapturesAndIsTheSameEveryTime) {
    auto record = [&](const std::string& name) {
        ProgramRun run = Record({{"RETRACE_VIDEO", Dir / name}, {"RETRACE_VIDEO_SIZE", "640x480"},
                                 {"RETRACE_VIDEO_TO", "300"}, {"RETRACE_CAPTURE", "0,150,299"},
                                 {"RETRACE_CAPTURE_DIR", Dir / "capture"}});
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    };
    record("first.mp4");
    record("second.mp4");
    fs::path video = Dir / "first.mp4";
    auto v = Probe(video, "v");
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["pix_fmt"], "yuv420p") << "what browsers play";
    EXPECT_EQ(v["r_frame_rate"], DisplayRate);
    EXPECT_EQ(v["nb_read_frames"], "300");
    EXPECT_EQ(v["duration_ts"], std::to_string(300 * 1796));
    auto a = Probe(video, "a");
    EXPECT_EQ(a["codec_name"], "aac");
    EXPECT_NEAR(std::stod(a["duration"]), 300 * 359200.0 / 25175000.0, 359200.0 / 25175000.0)
        << "the sound ends within a frame of the pictures";
    std::string sound = DecodeSound(video);

    std::string frames = DecodeFrames(video, {0, 150, 299});
    const size_t frameBytes = 640 * 480 * 3;
    ASSERT_EQ(frames.size(), 3 * frameBytes);
    const char* captures[] = {"frame-000000.png", "frame-000150.png", "frame-000299.png"};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(MeanDifference(frames.substr(i * frameBytes, frameBytes),
                                 ScaledCapture(Dir / "capture" / captures[i], 640, 480)), 2.0)
            << captures[i];

    EXPECT_TRUE(DecodeFrames(Dir / "second.mp4", {0, 150, 299}) == frames) << "the same pictures again";
    EXPECT_TRUE(DecodeSound(Dir / "second.mp4") == sound) << "the same sound again";
}

TEST_F(RecordingTest, AWholeRunEndsTheRecordingWithTheProgram) {
    fs::path video = Dir / "whole.mp4";
    ProgramRun run = Record({{"RETRACE_VIDEO", video}, {"RETRACE_VIDEO_SIZE", "320x240"},
                             {"RETRACE_KEYS", "esc@120"}, {"RETRACE_CAPTURE", "all"},
                             {"RETRACE_CAPTURE_DIR", Dir / "capture"}});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"capture", "whole.mp4"})) << "no temporary file left";
    EXPECT_EQ(Probe(video, "v")["nb_read_frames"], std::to_string(Names(Dir / "capture").size()))
        << "every frame the run showed";
}

// Runs the recording on a terminal of its own; everything it wrote there.
std::string RecordOnTerminal(const std::map<std::string, std::string>& settings) {
    int terminal = -1;
    char slave[64];
    pid_t pid = forkpty(&terminal, slave, nullptr, nullptr);
    if (pid == 0) {
        for (const auto& [name, value] : settings) setenv(name.c_str(), value.c_str(), 1);
        execl(INTRO_PATH, INTRO_PATH, nullptr);
        _exit(127);
    }
    // The terminal kept open on this side too: when the program's end hangs it up,
    // what it wrote last may not have reached this side yet, and would be lost.
    int kept = open(slave, O_RDWR | O_NOCTTY);
    std::string text;
    char buffer[4096];
    bool ended = false;
    // Read until the program has ended and two tenths of a second brought nothing more
    // (a minute of silence ends it too).
    for (int quiet = 0, quietSinceEnd = 0; quiet < 600 && quietSinceEnd < 2;) {
        pollfd ready{terminal, POLLIN, 0};
        ssize_t n = poll(&ready, 1, 100) > 0 ? read(terminal, buffer, sizeof buffer) : 0;
        if (n > 0) {
            text.append(buffer, size_t(n));
            quiet = quietSinceEnd = 0;
            continue;
        }
        ++quiet;
        if (ended) ++quietSinceEnd;
        else ended = waitpid(pid, nullptr, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (kept >= 0) close(kept);
    close(terminal);
    return text;
}

TEST_F(RecordingTest, OnATerminalAProgressLineShowsFramesSpeedAndTimeLeft) {
    std::string text = RecordOnTerminal({{"RETRACE_BACKEND", "headless"},
                                         {"RETRACE_VIDEO", Dir / "p.mp4"},
                                         {"RETRACE_VIDEO_SIZE", "320x240"},
                                         {"RETRACE_VIDEO_TO", "700"}});
    EXPECT_NE(text.find("of 700 ("), std::string::npos) << text;
    EXPECT_NE(text.find("x real time"), std::string::npos) << text;
    EXPECT_NE(text.find(" left"), std::string::npos) << text;
    EXPECT_NE(text.find("recorded " + (Dir / "p.mp4").string() + ": 700 frames"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(Dir / "p.mp4"));
}

// A stand-in for ffmpeg on PATH, from a shell script.
fs::path FakeFfmpeg(const fs::path& dir, const std::string& script) {
    fs::create_directories(dir);
    fs::path path = dir / "ffmpeg";
    std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return dir;
}

TEST_F(RecordingTest, EveryFailureSaysSoInOneLineAndLeavesNoVideo) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    fs::path failing = FakeFfmpeg(Dir / "failing", "echo \"Unknown encoder 'libx264'\" >&2; exit 1");
    // Reads a little of the frames, then dies as a crash would.
    fs::path dying = FakeFfmpeg(Dir / "dying", "head -c 2000000 <&3 >/dev/null; kill -9 $$");
    fs::create_directories(Dir / "folder.mp4");
    fs::create_symlink("/dev/full", Dir / "full.mp4");
    const struct {
        const char* Name;
        std::string Video;
        std::map<std::string, std::string> More;
        int ExitCode;
        const char* Line;
    } cases[] = {
        {"no such folder", (Dir / "missing" / "a.mp4").string(), {}, 2,
         "retrace: RETRACE_VIDEO: cannot write '" },
        {"a folder", (Dir / "folder.mp4").string(), {}, 2, "is not a regular file"},
        {"a device", (Dir / "full.mp4").string(), {}, 2, "is not a regular file"},
        {"an unknown kind", (Dir / "a.avi").string(), {}, 2,
         "retrace: RETRACE_VIDEO: expected a name ending in .mp4, .mkv, .webm or .gif, got '"},
        {"ffmpeg fails", (Dir / "a.mp4").string(), {{"PATH", failing.string() + ":" + path}}, 2,
         "recording failed: ffmpeg failed (exit code 1): Unknown encoder 'libx264'; "},
        {"ffmpeg dies", (Dir / "a.mp4").string(), {{"PATH", dying.string() + ":" + path}}, 2,
         "recording failed: ffmpeg ended on signal 9 (Killed); "},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> settings = c.More;
        settings["RETRACE_VIDEO"] = c.Video;
        settings["RETRACE_VIDEO_TO"] = "600";
        ProgramRun run = Record(settings);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
        EXPECT_NE(run.Stderr.find(c.Line), std::string::npos) << c.Name << ": " << run.Stderr;
        EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << c.Name << ": " << run.Stderr;
        for (const std::string& name : Names(Dir)) EXPECT_EQ(name.find("a."), std::string::npos) << c.Name;
    }
}

TEST_F(RecordingTest, AFullDiskEndsTheRecordingWithNothingLeft) {
    // A file size limit fails ffmpeg's writes as a full disk does.
    fs::path video = Dir / "big.mp4";
    ProgramRun run = RunProgram("/usr/bin/prlimit", {"--fsize=30000", INTRO_PATH},
                                {{"RETRACE_BACKEND", "headless"}, {"RETRACE_VIDEO", video},
                                 {"RETRACE_VIDEO_CODEC", "lossless"}, {"RETRACE_VIDEO_TO", "2000"}},
                                240);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Stderr.find("retrace: recording failed: ffmpeg"), std::string::npos) << run.Stderr;
    EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << run.Stderr;
    EXPECT_TRUE(Names(Dir).empty());
}

TEST_F(RecordingTest, WithoutFfmpegTheFramesAndTheSoundAreStillWritten) {
    fs::path video = Dir / "show.mp4";
    ProgramRun run = Record({{"PATH", (Dir / "nothing").string()}, {"RETRACE_VIDEO", video},
                             {"RETRACE_VIDEO_FROM", "10"}, {"RETRACE_VIDEO_TO", "40"}});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stderr, "retrace: ffmpeg is not installed (apt-get install ffmpeg): writing the frames to " +
                              ShownValue((Dir / "show-frames/").string()) + " and the sound to " +
                              ShownValue((Dir / "show.wav").string()) + " instead of " + ShownValue(video.string()) +
                              "\n");
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"show-frames", "show.wav"}));
    std::vector<std::string> frames = Names(Dir / "show-frames");
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.front(), "frame-000010.png");
    EXPECT_EQ(frames.back(), "frame-000039.png");
}

// Until a file whose name begins so is in the folder.
bool WaitUntilNamed(const fs::path& dir, const std::string& start) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind(start, 0) == 0) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool WaitFor(const fs::path& path) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(path);
}

TEST_F(RecordingTest, CtrlCMidWayLeavesNoVideoAndNoFfmpeg) {
    fs::path video = Dir / "long.mp4";
    RunningProgram intro(INTRO_PATH, {},
                         {{"RETRACE_BACKEND", "headless"}, {"RETRACE_VIDEO", video}, {"RETRACE_VIDEO_CODEC", "lossless"}});
    // A few seconds into the recording, mid-way through the whole show.
    ASSERT_TRUE(WaitUntilNamed(Dir, "long.mp4."));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(intro.Pid(), SIGINT);
    ProgramRun run = intro.Finish(60);
    EXPECT_EQ(run.ExitCode, 130);
    EXPECT_EQ(run.Stderr, "retrace: recording stopped; " + ShownValue(video.string()) + " not written\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(Names(Dir).empty()) << "and no ffmpeg left to write it";
}

TEST_F(RecordingTest, CtrlCWhileFfmpegFinishesLeavesNoVideoAndNoZeroExit) {
    // An ffmpeg that takes its time over the end of the file, once its inputs have ended.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    fs::path slow = FakeFfmpeg(Dir / "slow", "cat <&3 >/dev/null & cat <&4 >/dev/null; wait; touch '" +
                                                 (Dir / "inputs-ended").string() + "'; sleep 20");
    fs::path video = Dir / "short.mp4";
    RunningProgram intro(INTRO_PATH, {},
                         {{"RETRACE_BACKEND", "headless"}, {"PATH", slow.string() + ":" + path},
                          {"RETRACE_VIDEO", video}, {"RETRACE_VIDEO_TO", "100"}});
    ASSERT_TRUE(WaitFor(Dir / "inputs-ended"));
    kill(intro.Pid(), SIGINT);
    ProgramRun run = intro.Finish(60);
    EXPECT_EQ(run.ExitCode, 130) << "the run had ended with 0, the recording had not";
    EXPECT_EQ(run.Stderr, "retrace: recording stopped; " + ShownValue(video.string()) + " not written\n");
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"inputs-ended", "slow"})) << "no video, whole or in part";
}

// ffmpeg's process, once the recording has started it.
pid_t EncoderOf(pid_t intro) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream children("/proc/" + std::to_string(intro) + "/task/" + std::to_string(intro) + "/children");
        pid_t child = 0;
        while (children >> child) {
            std::ifstream name("/proc/" + std::to_string(child) + "/comm");
            std::string comm;
            if (name >> comm && comm == "ffmpeg") return child;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

TEST_F(RecordingTest, FfmpegToldToStopEndsTheRecordingWithOneLineAndNothingLeft) {
    const struct {
        int Signal;
        const char* Line;
    } cases[] = {
        {SIGTERM, "recording failed: ffmpeg was stopped by signal 15 (Terminated); "},
        {SIGINT, "recording failed: ffmpeg was stopped by signal 2 (Interrupt); "},
    };
    for (const auto& c : cases) {
        fs::path video = Dir / "long.mp4";
        RunningProgram intro(INTRO_PATH, {}, {{"RETRACE_BACKEND", "headless"}, {"RETRACE_VIDEO", video}});
        pid_t ffmpeg = EncoderOf(intro.Pid());
        ASSERT_GT(ffmpeg, 0);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // mid-way, ffmpeg busy
        kill(ffmpeg, c.Signal);
        ProgramRun run = intro.Finish(20);  // it used to wait for ever
        EXPECT_EQ(run.ExitCode, 2) << c.Line;
        EXPECT_EQ(run.Stderr, "retrace: " + std::string(c.Line) + ShownValue(video.string()) + " not written\n");
        EXPECT_TRUE(Names(Dir).empty()) << c.Line;
    }
}

TEST_F(RecordingTest, ARunThatFailsForAnotherReasonLeavesNoVideo) {
    fs::create_directories(Dir / "capture" / "frame-000050.png");  // where a frame should go
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        std::map<std::string, std::string> More;
        const char* Line;
    } cases[] = {
        {"the trace on a full disk", {}, {{"RETRACE_TRACE", "/dev/full"}},
         "retrace: RETRACE_TRACE: cannot write '/dev/full': No space left on device\n"},
        {"a frame that cannot be captured", {}, {{"RETRACE_CAPTURE", "40-60"}, {"RETRACE_CAPTURE_DIR", Dir / "capture"}},
         "is not a regular file\n"},
        {"keys that run out on the setup screen", {"setup"}, {{"RETRACE_KEYS", "down@5"}},
         "retrace: RETRACE_VIDEO: after 6 frames the program waits for a key and RETRACE_KEYS has none left, so the "
         "recording cannot end as asked (give the keys, or an end with RETRACE_VIDEO_TO)\n"},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> settings = c.More;
        settings["RETRACE_BACKEND"] = "headless";
        settings["RETRACE_VIDEO"] = Dir / "a.mp4";
        settings["RETRACE_VIDEO_TO"] = "300";
        ProgramRun run = RunProgram(INTRO_PATH, c.Args, settings, 240);
        EXPECT_EQ(run.ExitCode, 2) << c.Name;
        EXPECT_EQ(std::count(run.Stderr.begin(), run.Stderr.end(), '\n'), 1) << c.Name << ": " << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Line), std::string::npos) << c.Name << ": " << run.Stderr;
        EXPECT_EQ(Names(Dir), std::vector<std::string>{"capture"}) << c.Name << ": no video, whole or in part";
    }
}

// The display frame an output frame at `fps` shows: the one on the monitor at k / fps.
int ShownAt(int k, int fps) { return static_cast<int>(int64_t(k) * 25175000 / (int64_t(fps) * 359200)); }

TEST_F(RecordingTest, EachKindOfFileDecodesAndShowsTheRightFramesAtItsRate) {
    // The setup screen's text page, moved on and left.
    const std::map<std::string, std::string> textPage = {{"RETRACE_KEYS", "down@70,esc@200"}};
    std::map<std::string, std::string> largeTextPage = textPage;
    largeTextPage["RETRACE_VIDEO_SIZE"] = "1920x1440";
    std::map<std::string, std::string> losslessTextPage = textPage;
    losslessTextPage["RETRACE_VIDEO_CODEC"] = "lossless";
    const struct {
        const char* Name;
        std::map<std::string, std::string> More;
        const char* Video;
        const char* Sound;  // "" for none
        const char* PixelFormat;
        int Fps;     // 0: the display's
        bool Exact;  // the pictures as captured, to the bit
        std::vector<std::string> Args = {};
    } cases[] = {
        {"a.mkv", {}, "h264", "aac", "yuv420p", 0, false},
        {"a.webm", {}, "vp9", "opus", "yuv420p", 0, false},
        {"a.gif", {{"RETRACE_VIDEO_SIZE", "320x240"}}, "gif", "", "bgra", 50, true},
        {"lossless.mkv", {{"RETRACE_VIDEO_CODEC", "lossless"}}, "h264", "flac", "gbrp", 0, true},
        {"sixty.mp4",
         {{"RETRACE_VIDEO_CODEC", "lossless"}, {"RETRACE_VIDEO_FPS", "60"}},
         "h264",
         "alac",
         "gbrp",
         60,
         true},
        {"thirty.mp4", {{"RETRACE_VIDEO_FPS", "30"}}, "h264", "aac", "yuv420p", 30, false},
        // The coloured text page: its colours mixed from the scaled picture where it is
        // smaller than twice the page, converted at its own size where larger.
        {"text.mp4", textPage, "h264", "aac", "yuv420p", 0, false, {"setup"}},
        {"large-text.mp4", largeTextPage, "h264", "aac", "yuv420p", 0, false, {"setup"}},
        // Colours, unlike the show's greys, tell the lossless kind's planes apart.
        {"lossless-text.mp4", losslessTextPage, "h264", "alac", "gbrp", 0, true, {"setup"}},
    };
    const int frames = 140;  // 2 s
    for (const auto& c : cases) {
        std::map<std::string, std::string> settings = c.More;
        settings.try_emplace("RETRACE_VIDEO_SIZE", "640x480");
        settings["RETRACE_VIDEO"] = Dir / c.Name;
        settings["RETRACE_VIDEO_TO"] = std::to_string(frames);
        settings["RETRACE_CAPTURE"] = "all";
        settings["RETRACE_CAPTURE_DIR"] = Dir / "capture";
        ProgramRun run = Record(settings, c.Args);
        ASSERT_EQ(run.ExitCode, 0) << c.Name << ": " << run.Stderr;
        fs::path video = Dir / c.Name;
        EXPECT_EQ(Output("ffmpeg -v error -i '" + video.string() + "' -f null - 2>&1"), "")
            << c.Name << " decodes without error";
        auto v = Probe(video, "v");
        EXPECT_EQ(v["codec_name"], c.Video) << c.Name;
        EXPECT_EQ(v["pix_fmt"], c.PixelFormat) << c.Name;
        int expected = c.Fps ? int((int64_t(frames) * 359200 * c.Fps + 25175000 - 1) / 25175000) : frames;
        EXPECT_EQ(v["nb_read_frames"], std::to_string(expected)) << c.Name;
        EXPECT_EQ(Probe(video, "a")["codec_name"], c.Sound) << c.Name;
        int width = std::stoi(settings["RETRACE_VIDEO_SIZE"]);
        int height = width * 3 / 4;
        const size_t bytes = size_t(width) * size_t(height) * 3;
        const std::vector<int> chosen = {0, 1, expected / 2, expected - 1};
        std::string decoded = DecodeFrames(video, chosen);
        ASSERT_EQ(decoded.size(), chosen.size() * bytes) << c.Name;
        for (size_t i = 0; i < chosen.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%06d.png", c.Fps ? ShownAt(chosen[i], c.Fps) : chosen[i]);
            std::string want = ScaledCapture(Dir / "capture" / name, width, height);
            std::string got = decoded.substr(i * bytes, bytes);
            if (c.Exact)
                EXPECT_TRUE(got == want) << c.Name << ": output frame " << chosen[i] << " is " << name;
            else
                EXPECT_LT(MeanDifference(got, want), 2.0) << c.Name << ": output frame " << chosen[i] << " is " << name;
        }
        fs::remove_all(Dir / "capture");
    }
}

TEST_F(RecordingTest, RunsThatWouldNotEndOrSettingsThatDoNothingAreSaidAtTheStart) {
    const struct {
        const char* Name;
        std::map<std::string, std::string> Settings;
        int ExitCode;
        std::string Stderr;
    } cases[] = {
        {"a No Sound recording without an end",
         {{"RETRACE_CARDS", "none"}, {"RETRACE_VIDEO", (Dir / "n.mp4").string()}}, 2,
         "retrace: RETRACE_VIDEO: with No Sound the show never ends by itself: give the recording an end "
         "(RETRACE_VIDEO_TO, retrace --to) or an Esc in RETRACE_KEYS\n"},
        {"a typo", {{"RETRACE_SCALES", "3"}, {"RETRACE_END", "10"}}, 0,
         "retrace: warning: 'RETRACE_SCALES' is not a setting (did you mean RETRACE_SCALE?)\n"},
        {"video settings without a video", {{"RETRACE_VIDEO_SIZE", "640x480"}, {"RETRACE_END", "10"}}, 0,
         "retrace: warning: RETRACE_VIDEO_SIZE is set but RETRACE_VIDEO is not: no video is recorded\n"},
        {"an end", {{"RETRACE_END", "0.5s"}, {"RETRACE_WAV", (Dir / "end.wav").string()}}, 0, ""},
    };
    for (const auto& c : cases) {
        ProgramRun run = Record(c.Settings);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Name;
        EXPECT_EQ(run.Stderr, c.Stderr) << c.Name;
    }
    EXPECT_EQ(Names(Dir), std::vector<std::string>{"end.wav"}) << "no video";
    EXPECT_NEAR(double(fs::file_size(Dir / "end.wav") - 44) / 4, 0.5 * 44100, 44100 * 0.02)
        << "the run ended at 0.5 s";
}

}  // namespace
