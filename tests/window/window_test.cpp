// The window backend end to end: the probe program in a private X server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

namespace {

// The probe's palette entries as 8-bit colours, 6-bit v shown as (v * 255 + 31) / 63.
constexpr uint32_t Black = 0x000000;
constexpr uint32_t Band = 0xFF0000;         // entry 1
constexpr uint32_t TopLeft = 0x00FF00;      // entry 2
constexpr uint32_t TopRight = 0x0000FF;     // entry 3
constexpr uint32_t BottomLeft = 0xFFFF00;   // entry 4
constexpr uint32_t BottomRight = 0x8241C2;  // entry 5: 32, 16, 48
constexpr uint32_t CheckerEven = 0xFFFFFF;  // entry 6
constexpr uint32_t CheckerOdd = 0x285179;   // entry 7: 10, 20, 30

std::string Hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", colour);
    return text;
}

struct Sample {
    double X, Y;  // in picture pixels (320 x 200)
    uint32_t Colour;
};

// The picture's 4:3 rectangle inside a window of this size.
struct Placement {
    double X, Y, Width, Height;
};
Placement PlacementIn(int width, int height) {
    double w = width, h = height;
    if (w * 3 > h * 4) w = std::floor(h * 4 / 3);
    else h = std::floor(w * 3 / 4);
    return {std::floor((width - w) / 2), std::floor((height - h) / 2), w, h};
}

// Colours at picture positions, expected where a 4:3 monitor shows them.
void ExpectColours(const Screenshot& shot, const std::vector<Sample>& samples) {
    Placement p = PlacementIn(shot.Width, shot.Height);
    for (const Sample& s : samples) {
        int x = static_cast<int>(p.X + s.X * p.Width / 320);
        int y = static_cast<int>(p.Y + s.Y * p.Height / 200);
        EXPECT_EQ(Hex(shot.At(x, y)), Hex(s.Colour))
            << "picture (" << s.X << ", " << s.Y << ") at window (" << x << ", " << y << ")";
    }
}

const std::vector<Sample> PictureSamples = {
    {80, 1, Band},         {80, 9.2, Band},           // the band is 10 rows of 1.2
    {80, 10.8, TopLeft},   {240, 50, TopRight},
    {80, 99.2, TopLeft},   {80, 100.8, BottomLeft},   // the halves meet at 120 of 240
    {240, 120, BottomRight},
};

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        std::string error;
        ASSERT_TRUE(Display.Start(&error)) << error;
    }

    // Starts the probe and waits until its window shows the picture.
    Window StartProbe(RunningProgram& probe) {
        Window window = 0;
        EXPECT_TRUE(WaitUntil(10, [&] {
            if (probe.Ended()) return true;
            window = FindWindow(Display.Connection(), "Retrace");
            return window && TakeScreenshot(Display.Connection(), window).At(10, 10) == Band;
        })) << "no window with the picture";
        return window;
    }

    ProgramSettings Settings() const {
        return {{"DISPLAY", Display.Name()}, {"RETRACE_BACKEND", "window"}, {"RETRACE_SCALE", "3"},
                {"SDL_VIDEODRIVER", "x11"}};
    }

    VirtualDisplay Display;
};

// The picture at 4:3, sharp, and letterboxed when the window is resized.
void ExpectShownSharplyAt4To3(Display* display, Window window) {
    Screenshot shot = TakeScreenshot(display, window);
    ASSERT_EQ(shot.Width, 960);
    ASSERT_EQ(shot.Height, 720);
    ExpectColours(shot, PictureSamples);

    // Sharp: every window pixel of the checker whose row lies inside one picture row
    // is one of the two colours, never a blend (a picture row is 3.6 window rows).
    int blended = 0;
    for (int y = 540; y < 720; ++y) {
        double top = y / 3.6, bottom = (y + 1) / 3.6;
        if (std::floor(top) != std::floor(bottom - 1e-9)) continue;
        for (int x = 900; x < 960; ++x) {
            int px = x / 3, py = static_cast<int>(top);
            uint32_t want = (px + py) % 2 == 0 ? CheckerEven : CheckerOdd;
            blended += shot.At(x, y) != want;
        }
    }
    EXPECT_EQ(blended, 0) << "window pixels of the checker that are not sharp";

    // Any size: the picture stays 4:3, centred, black around it.
    ResizeWindow(display, window, 1000, 600);
    EXPECT_TRUE(WaitUntil(5, [&] {
        Screenshot s = TakeScreenshot(display, window);
        return s.Width == 1000 && s.At(50, 300) == Black && s.At(110, 5) == Band;
    })) << "no letterboxed picture after resizing";
    shot = TakeScreenshot(display, window);
    EXPECT_EQ(Hex(shot.At(950, 300)), Hex(Black));
    ExpectColours(shot, PictureSamples);
}

TEST_F(WindowTest, ShowsThePictureSharplyAt4To3AndEndsOnEsc) {
    RunningProgram probe(PICTURE_PROBE, {}, Settings());
    Window window = StartProbe(probe);
    ASSERT_NE(window, 0u);
    ExpectShownSharplyAt4To3(Display.Connection(), window);

    // Alt+Enter belongs to the host: the probe ends with 3 when Enter reaches it.
    ASSERT_TRUE(TypeKeys(Display, window, "alt+Return"));
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(probe.Finish(5).ExitCode, 0) << "after Esc";
}

// The other way of showing it: a texture the renderer scales (here Mesa's, on the
// processor, as no GPU is asked about), the same picture in the same place.
TEST_F(WindowTest, ATextureScaledByTheRendererShowsTheSamePicture) {
    const std::string trace = testing::TempDir() + "/gpu-window.trace";
    ProgramSettings settings = Settings();
    settings["RETRACE_PRESENT"] = "gpu";
    settings["RETRACE_TRACE"] = trace;
    // Mesa's driver is unloaded before the sanitizer build's leak check, which then
    // finds what it kept and cannot say whose it was.
    settings["LSAN_OPTIONS"] = "detect_leaks=0";
    RunningProgram probe(PICTURE_PROBE, {}, settings);
    Window window = StartProbe(probe);
    ASSERT_NE(window, 0u);
    ExpectShownSharplyAt4To3(Display.Connection(), window);
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(probe.Finish(5).ExitCode, 0) << "after Esc";
    std::ifstream lines(trace);
    std::string line;
    while (std::getline(lines, line) && line.find("window picture") == std::string::npos) {
    }
    EXPECT_NE(line.find("window picture gpu"), std::string::npos) << "the renderer was not used: " << line;
}

// In full screen a pointer left still for a moment hides, as over a video, and shows
// again when moved; in a window it never hides. (With no window manager in the
// private server the window keeps its size: the host alone knows it is full screen.)
TEST_F(WindowTest, InFullScreenAStillPointerHidesUntilItMoves) {
    RunningProgram probe(PICTURE_PROBE, {}, Settings());
    Window window = StartProbe(probe);
    ASSERT_NE(window, 0u);
    auto moveTo = [&](int x, int y) {
        return RunXdotool(Display, window,
                          {"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
    };
    auto visible = [&] { return PointerVisible(Display.Connection()); };
    // Longer than full screen's moment of stillness.
    auto waitStill = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); };

    ASSERT_TRUE(moveTo(100, 100));
    waitStill();
    EXPECT_TRUE(visible()) << "hidden in a window";

    ASSERT_TRUE(TypeKeys(Display, window, "alt+Return"));
    ASSERT_TRUE(moveTo(200, 200));
    EXPECT_TRUE(WaitUntil(2, visible)) << "not shown when moved";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(visible()) << "hidden before a moment of stillness";
    EXPECT_TRUE(WaitUntil(5, [&] { return !visible(); })) << "a still pointer in full screen stays shown";
    ASSERT_TRUE(moveTo(300, 300));
    EXPECT_TRUE(WaitUntil(2, visible)) << "moving did not show it again";
    EXPECT_TRUE(WaitUntil(5, [&] { return !visible(); })) << "did not hide again when still";

    // Leaving full screen shows it, and there it stays.
    ASSERT_TRUE(TypeKeys(Display, window, "alt+Return"));
    EXPECT_TRUE(WaitUntil(2, visible)) << "hidden after leaving full screen";
    waitStill();
    EXPECT_TRUE(visible()) << "hidden in a window after full screen";

    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(probe.Finish(5).ExitCode, 0) << "after Esc";
}

// Measured against the machine's clock: in the plain build alone (the real-time label).
class RealTimeWindowTest : public WindowTest {};

TEST_F(RealTimeWindowTest, WaitingForTheRetraceCostsTheHostLittle) {
    RunningProgram probe(PICTURE_PROBE, {}, Settings());
    Window window = StartProbe(probe);
    ASSERT_NE(window, 0u);
    double before = CpuSeconds(probe.Pid());
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double share = (CpuSeconds(probe.Pid()) - before) / seconds;
    RecordProperty("CpuShareWhileWaiting", std::to_string(share));
    EXPECT_LT(share, 0.2) << "share of one core used while waiting";
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(probe.Finish(5).ExitCode, 0) << "after Esc";
}

TEST_F(WindowTest, ClosingTheWindowEndsWithCodeZero) {
    RunningProgram probe(PICTURE_PROBE, {}, Settings());
    Window window = StartProbe(probe);
    ASSERT_NE(window, 0u);
    RequestClose(Display.Connection(), window);
    EXPECT_EQ(probe.Finish(5).ExitCode, 0) << "after the close request";
}

// With no session bus libdbus would fork dbus-launch to start one as SDL's video
// starts: milliseconds before the first frame, and a bus left running. A stand-in
// first on the PATH tells whether it was asked for.
TEST_F(WindowTest, WithoutASessionBusNoBusIsLaunched) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("retrace-bus-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path launcher = folder / "dbus-launch", launched = folder / "launched";
    std::ofstream(launcher) << "#!/bin/sh\ntouch '" << launched.string() << "'\nexit 1\n";
    fs::permissions(launcher, fs::perms::owner_all);
    ProgramSettings settings = Settings();
    settings["PATH"] = folder.string() + ":" + std::getenv("PATH");
    // An empty address is no address to libdbus; nor is there a runtime folder's socket.
    settings["DBUS_SESSION_BUS_ADDRESS"] = "";
    settings["XDG_RUNTIME_DIR"] = "";
    RunningProgram probe(PICTURE_PROBE, {}, settings);
    Window window = StartProbe(probe);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    EXPECT_EQ(probe.Finish(5).ExitCode, 0);
    EXPECT_FALSE(fs::exists(launched)) << "dbus-launch was started";
    fs::remove_all(folder);
}

TEST(WindowStartTest, WithoutADisplayTheProgramRefusesWithCodeTwo) {
    ProgramRun run = RunProgram(PICTURE_PROBE, {},
                                {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"RETRACE_BACKEND", "window"},
                                 {"SDL_VIDEODRIVER", "x11"}},
                                10);
    EXPECT_EQ(run.ExitCode, 2);
}

}  // namespace
