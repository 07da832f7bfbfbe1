// The first hit heard with its flash: the window on a private PulseAudio server's default null sink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/intro/show_trace.h"
#include "tests/support/pulse_server.h"
#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

namespace {

constexpr double FrameSeconds = 359200.0 / 25175000.0;

// The first frame of a 16-bit stereo WAV file that is not quiet, or -1.
long FirstSoundFrame(const std::string& path, uint32_t* rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return -1;
    std::memcpy(rate, bytes.data() + 24, 4);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data() + 44);
    const size_t count = (bytes.size() - 44) / 2;
    for (size_t i = 0; i < count; ++i)
        if (std::abs(samples[i]) > 32768 / 50) return static_cast<long>(i / 2);
    return -1;
}

struct FirstHit {
    double Heard = -1;  // when the heard position passed the stream's first sound
    double Shown = -1;  // when the frame with the first flash was presented
};

// From the trace: the stream's open, its heard positions, and the first flash: set in
// a pass, its ramp loaded after the next retrace, shown with the next frame presented.
FirstHit FindFirstHit(const std::vector<std::string>& trace, long wavFrame, uint32_t rate) {
    FirstHit hit;
    double opened = -1, lastTime = -1;
    long lastHeard = -1;
    bool flashSet = false, flashLoaded = false;
    for (const std::string& line : trace) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "audio" && second == "open" && opened < 0) {
            opened = std::stod(line.substr(line.rfind(' ') + 1));
        } else if (first == "audio" && second == "heard" && opened >= 0 && hit.Heard < 0) {
            long heard = std::stol(line.substr(12));
            double at = std::stod(line.substr(line.rfind(' ') + 1));
            long frame = wavFrame - static_cast<long>(opened * rate);
            if (heard >= frame) {
                hit.Heard = lastHeard < 0 || heard == lastHeard
                                ? at
                                : lastTime + (at - lastTime) * static_cast<double>(frame - lastHeard) /
                                                 static_cast<double>(heard - lastHeard);
            }
            lastHeard = heard;
            lastTime = at;
        } else if (first == "Flash") {
            flashSet = true;
        } else if (first == "SetGreyRamp" && flashSet) {
            flashLoaded = true;
        } else if (first == "presented" && flashLoaded && hit.Shown < 0) {
            hit.Shown = std::stod(line.substr(line.rfind(' ') + 1));
        }
    }
    return hit;
}

struct ProgramAndCard {
    const char* Name;
    const char* Program;
    const char* Cards;
};

void PrintTo(const ProgramAndCard& run, std::ostream* out) { *out << run.Name; }

class FirstSoundTest : public testing::TestWithParam<ProgramAndCard> {
protected:
    // The window's title, which tells the two programs apart.
    const char* Title() const {
        return std::string(GetParam().Program).ends_with("intro_gus") ? "Retrace (UltraSound only)" : "Retrace";
    }
};

// A null sink idle since its server started has rendered silence ahead, and plays a
// new stream only after it: start-up waits for the sound, so the first flash does
// not come alone. The beat's sound may come before its flash by up to two frames,
// as the original showed it, and never a frame after.
TEST_P(FirstSoundTest, TheFirstHitIsHeardWithItsFlash) {
    if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    NullSinkServer pulse;
    if (!pulse.Running()) GTEST_SKIP() << "PulseAudio did not start";
    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(&error)) << error;
    const std::string base =
        std::filesystem::temp_directory_path() / ("retrace-first-sound-" + std::to_string(getpid()));
    RunningProgram intro(GetParam().Program, {},
                         {{"DISPLAY", display.Name()},
                          {"RETRACE_BACKEND", "window"},
                          {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"},
                          {"PULSE_SERVER", "unix:" + pulse.Socket},
                          {"RETRACE_CARDS", GetParam().Cards},
                          {"RETRACE_TRACE", base + ".txt"},
                          {"RETRACE_WAV", base + ".wav"}});
    Window window = 0;
    ASSERT_TRUE(WaitUntil(10, [&] { return (window = FindWindow(display.Connection(), Title())) != 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    RequestClose(display.Connection(), window);
    ProgramRun run = intro.Finish(10);
    EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Stderr.find("took no sound"), std::string::npos) << run.Stderr;
    std::vector<std::string> trace = TakeTraceFile(base + ".txt");
    uint32_t rate = 0;
    long wavFrame = FirstSoundFrame(base + ".wav", &rate);
    std::filesystem::remove(base + ".wav");
    ASSERT_GE(wavFrame, 0) << "no sound in the WAV";
    FirstHit hit = FindFirstHit(trace, wavFrame, rate);
    ASSERT_GE(hit.Heard, 0) << "the first sound was never heard";
    ASSERT_GE(hit.Shown, 0) << "no flash was shown";
    const double offset = hit.Heard - hit.Shown;
    RecordProperty("FirstSoundMinusFirstFlashMs", std::to_string(1000 * offset));
    EXPECT_GE(offset, -2 * FrameSeconds) << "heard at " << hit.Heard << " s, shown at " << hit.Shown << " s";
    EXPECT_LE(offset, FrameSeconds) << "heard at " << hit.Heard << " s, shown at " << hit.Shown << " s";
}

INSTANTIATE_TEST_SUITE_P(Cards, FirstSoundTest,
                         testing::Values(ProgramAndCard{"IntroUltraSound", INTRO_PATH, "gus"},
                                         ProgramAndCard{"IntroSoundBlaster", INTRO_PATH, "sb"},
                                         ProgramAndCard{"IntroGus", INTRO_GUS_PATH, "gus"}),
                         [](const testing::TestParamInfo<ProgramAndCard>& info) { return info.param.Name; });

}  // namespace
