// The screenshot key under a private X server: a real F12 saves the picture, sharp, at 4:3.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>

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

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // 0xRRGGBB
};

Picture ReadPng(const fs::path& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    for (size_t i = 0; i < rgb.size(); i += 3) picture.Pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return picture;
}

// The names the program gave on stderr for its screenshots.
std::vector<std::string> ShotNames(const std::string& stderrText) {
    std::vector<std::string> names;
    std::stringstream lines(stderrText);
    std::string line;
    const std::string said = "retrace: screenshot ";
    while (std::getline(lines, line))
        if (line.rfind(said, 0) == 0) names.push_back(line.substr(said.size()));
    return names;
}

size_t FilesIn(const fs::path& dir) {
    std::error_code error;
    auto files = fs::directory_iterator(dir, error);
    return error ? 0 : static_cast<size_t>(std::distance(files, fs::directory_iterator()));
}

TEST(ScreenshotTest, F12SavesWhatIsShownAt4To3AndNamesTheFile) {
    if (!XToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.Start(&error)) << error;
    fs::path dir = fs::temp_directory_path() / ("retrace-screenshot-" + std::to_string(getpid()));
    fs::remove_all(dir);
    RunningProgram probe(PICTURE_PROBE, {},
                         {{"DISPLAY", display.Name()}, {"RETRACE_BACKEND", "window"}, {"SDL_VIDEODRIVER", "x11"},
                          {"SDL_AUDIODRIVER", "dummy"}, {"RETRACE_SCREENSHOT_DIR", dir.string()}});
    Window window = 0;
    ASSERT_TRUE(WaitUntil(10, [&] {
        window = FindWindow(display.Connection(), "Retrace");
        return window && TakeScreenshot(display.Connection(), window).At(10, 10) == 0xFF0000;
    })) << "no window with the picture";

    // Two presses, two files; the key never reaches the PC and the run goes on to Esc.
    ASSERT_TRUE(TypeKeys(display, window, "F12"));
    ASSERT_TRUE(WaitUntil(10, [&] { return FilesIn(dir) == 1; }));
    ASSERT_TRUE(TypeKeys(display, window, "F12"));
    ASSERT_TRUE(WaitUntil(10, [&] { return FilesIn(dir) == 2; }));
    ASSERT_TRUE(TypeKeys(display, window, "Escape"));
    ProgramRun run = probe.Finish(10);
    EXPECT_EQ(run.ExitCode, 0);
    std::vector<std::string> names = ShotNames(run.Stderr);
    ASSERT_EQ(names.size(), 2u) << run.Stderr;
    EXPECT_NE(names[0], names[1]);
    for (const std::string& name : names) {
        EXPECT_EQ(fs::path(name).parent_path(), dir) << "in the folder named";
        Picture picture = ReadPng(name);
        ASSERT_EQ(picture.Width, 1600) << name;
        ASSERT_EQ(picture.Height, 1200);
        int wrong = 0;
        for (int y = 0; y < picture.Height; ++y)
            for (int x = 0; x < picture.Width; ++x)
                wrong += picture.Pixels[static_cast<size_t>(y * 1600 + x)] != ProbeColour(x / 5, y / 6);
        EXPECT_EQ(wrong, 0) << "pixels that are not the picture's pixel under them, 5 x 6 each";
    }
    fs::remove_all(dir);
}

}  // namespace
