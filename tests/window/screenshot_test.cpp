// The screenshot key under a private X server: a real F12 saves what is shown, sharp, at 4:3.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/nearest_scaler.h"
#include "pc/vga.h"
#include "tests/intro/show_trace.h"
#include "tests/support/headless_run.h"
#include "tests/support/run_program.h"
#include "tests/window/x_session.h"

namespace {

namespace fs = std::filesystem;

// The probe's picture (see tests/support/picture_probe.cpp) in 8-bit colours.
uint32_t ProbeColour(int x, int y) {
    if (y < 10) return 0xFF0000;
    if (x >= 300 && y >= 150) return (x + y) % 2 == 0 ? 0xFFFFFF : 0x285179;
    const uint32_t quarters[4] = {0x00FF00, 0x0000FF, 0xFFFF00, 0x8241C2};
    return quarters[(x >= 160 ? 1 : 0) + (y >= 100 ? 2 : 0)];
}

RgbPicture ReadPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return DecodePng(std::string(std::istreambuf_iterator<char>(in), {}));
}

// The names the program gave on stderr for its screenshots, quoted as every value is.
std::vector<std::string> ShotNames(const std::string& stderrText) {
    std::vector<std::string> names;
    std::stringstream lines(stderrText);
    std::string line;
    const std::string said = "retrace: screenshot '";
    while (std::getline(lines, line))
        if (line.rfind(said, 0) == 0 && line.back() == '\'')
            names.push_back(line.substr(said.size(), line.size() - said.size() - 1));
    return names;
}

size_t FilesIn(const fs::path& dir) {
    std::error_code error;
    auto files = fs::directory_iterator(dir, error);
    return error ? 0 : static_cast<size_t>(std::distance(files, fs::directory_iterator()));
}

// A picture scaled as the screenshot scales it, from 0xRRGGBB pixels.
std::vector<uint32_t> Scaled(const RgbPicture& picture, int width, int height) {
    std::vector<uint8_t> rgb, out(static_cast<size_t>(width * height * 3));
    for (uint32_t p : picture.Pixels) rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    NearestScaler scaler;
    NearestScalerResize(&scaler, picture.Width, picture.Height, width, height);
    ScaleNearest(scaler, rgb.data(), out.data());
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i < out.size(); i += 3) pixels.push_back(uint32_t(out[i]) << 16 | out[i + 1] << 8 | out[i + 2]);
    return pixels;
}

// Display frames that the frame thread reached only once the next retrace had begun:
// caught up in a row, never shown.
int FramesNeverShown(const std::vector<std::string>& trace) {
    int late = 0;
    for (const std::string& line : trace) {
        std::istringstream fields(line);
        std::string event;
        int64_t frame = 0;
        double seconds = 0;
        fields >> event >> frame >> seconds;
        if (event == "display") late += seconds >= static_cast<double>(VgaRetraceStart(frame + 1)) / 1e9;
    }
    return late;
}

class ScreenshotTest : public testing::Test {
protected:
    void SetUp() override {
        if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        std::string error;
        ASSERT_TRUE(Display.Start(&error)) << error;
        Dir = fs::temp_directory_path() / ("retrace-screenshot-" + std::to_string(getpid()));
        fs::remove_all(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    ProgramSettings Settings() const {
        return {{"DISPLAY", Display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                {"SDL_AUDIODRIVER", "dummy"}, {"RETRACE_SCREENSHOT_DIR", Dir.string()}};
    }
    // The program's window once its top left corner shows this colour.
    Window WindowShowing(uint32_t corner) {
        Window window = 0;
        EXPECT_TRUE(WaitUntil(10, [&] {
            window = FindWindow(Display.Connection(), "Retrace");
            return window && TakeScreenshot(Display.Connection(), window).At(10, 10) == corner;
        })) << "no window with the picture";
        return window;
    }
    // Presses F12 and waits for the file.
    void Shoot(Window window, size_t files) {
        ASSERT_TRUE(TypeKeys(Display, window, "F12"));
        ASSERT_TRUE(WaitUntil(10, [&] { return FilesIn(Dir) == files; }));
    }

    VirtualDisplay Display;
    fs::path Dir;
};

TEST_F(ScreenshotTest, F12SavesTheGraphicsPictureAt4To3AndNamesTheFile) {
    RunningProgram probe(PICTURE_PROBE, {}, Settings());
    Window window = WindowShowing(0xFF0000);
    ASSERT_NE(window, 0u);
    // Two presses, two files; the key never reaches the PC and the run goes on to Esc.
    Shoot(window, 1);
    Shoot(window, 2);
    ASSERT_TRUE(TypeKeys(Display, window, "Escape"));
    ProgramRun run = probe.Finish(10);
    EXPECT_EQ(run.ExitCode, 0);
    std::vector<std::string> names = ShotNames(run.Stderr);
    ASSERT_EQ(names.size(), 2u) << run.Stderr;
    EXPECT_NE(names[0], names[1]);
    for (const std::string& name : names) {
        EXPECT_EQ(fs::path(name).parent_path(), Dir) << "in the folder named";
        RgbPicture picture = ReadPng(name);
        ASSERT_EQ(picture.Width, 1600) << name;
        ASSERT_EQ(picture.Height, 1200);
        int wrong = 0;
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x)
                wrong += picture.Pixels[static_cast<size_t>(y * 1600 + x)] != ProbeColour(x / 5, y / 6);
        EXPECT_EQ(wrong, 0) << "pixels that are not the picture's pixel under them, 5 x 6 each";
    }
}

TEST_F(ScreenshotTest, F12SavesTheTextPageAsTheHeadlessCaptureShowsIt) {
    // The setup screen's card list, as a headless run captures it: 720 x 400.
    HeadlessRun headless = RunHeadless(INTRO_PATH, {"x"}, {{"RETRACE_KEYS", "esc@300"}}, "100", false);
    ASSERT_EQ(headless.Frames.count("frame-000100.png"), 1u) << headless.Run.Stderr;
    RgbPicture page = DecodePng(headless.Frames["frame-000100.png"]);
    ASSERT_EQ(page.Width, 720);
    ASSERT_EQ(page.Height, 400);

    RunningProgram intro(INTRO_PATH, {"x"}, Settings());
    Window window = WindowShowing(page.Pixels[0]);
    ASSERT_NE(window, 0u);
    // The whole page drawn: the window shows the page's colour in the middle of every
    // cell, where the page is of one colour around it.
    auto pixel = [&](int x, int y) { return page.Pixels[static_cast<size_t>(y * 720 + x)]; };
    ASSERT_TRUE(WaitUntil(10, [&] {
        Screenshot shown = TakeScreenshot(Display.Connection(), window);
        for (int y = 8; y < 400; y += 16)
            for (int x = 4; x < 720; x += 9) {
                bool plain = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) plain = plain && pixel(x + dx, y + dy) == pixel(x, y);
                if (plain &&
                    shown.At((2 * x + 1) * shown.Width / 1440, (2 * y + 1) * shown.Height / 800) != pixel(x, y))
                    return false;
            }
        return true;
    })) << "the page is not shown whole";
    Shoot(window, 1);
    kill(intro.Pid(), SIGTERM);  // it waits for a key
    ProgramRun run = intro.Finish(10);
    std::vector<std::string> names = ShotNames(run.Stderr);
    ASSERT_EQ(names.size(), 1u) << run.Stderr;
    RgbPicture shot = ReadPng(names[0]);
    ASSERT_EQ(shot.Width, 1600);
    ASSERT_EQ(shot.Height, 1200);
    EXPECT_TRUE(shot.Pixels == Scaled(page, 1600, 1200)) << "the page at 4:3, each dot under its own place";
}

// Frames shown against the machine's clock: with the tests that measure it.
class RealTimeScreenshotTest : public ScreenshotTest {};

TEST_F(RealTimeScreenshotTest, ABurstOfTenPressesKeepsTheShowsFramesShown) {
    // Each shot takes about three frames to scale and encode: off the frame thread,
    // ten in a row cost the show no more frames than a stretch without them.
    auto framesNeverShown = [&](int presses) {
        fs::path trace = fs::temp_directory_path() / ("retrace-burst-" + std::to_string(getpid()) + ".txt");
        ProgramSettings settings = Settings();
        settings["RETRACE_TRACE"] = trace.string();
        RunningProgram intro(INTRO_PATH, {}, settings);
        Window window = 0;
        EXPECT_TRUE(WaitUntil(10, [&] { return (window = FindWindow(Display.Connection(), "Retrace")) != 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::string keys;
        for (int i = 0; i < presses; ++i) keys += "F12 ";
        if (presses > 0) {
            EXPECT_TRUE(TypeKeys(Display, window, keys));
        }
        EXPECT_TRUE(WaitUntil(20, [&] { return FilesIn(Dir) == static_cast<size_t>(presses); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(presses > 0 ? 100 : 1000));
        if (window) RequestClose(Display.Connection(), window);
        EXPECT_EQ(intro.Finish(10).ExitCode, 0);
        return FramesNeverShown(TakeTraceFile(trace.string()));
    };
    int normal = framesNeverShown(0);
    int burst = framesNeverShown(10);
    EXPECT_LE(burst, normal + 2) << normal << " frames never shown without screenshots";
}

}  // namespace
