// Saves what the monitor shows as a sharp 4:3 PNG, named by the time it was taken.
#include "host/window/screenshot.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "host/file_writers.h"

#include "host/png/png_writer.h"
#include "host/shown_value.h"
#include "host/nearest_scaler.h"

namespace {

constexpr int ShotWidth = 1600, ShotHeight = 1200;

std::string Folder = "screenshots";

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A name no earlier screenshot has: the time, then -2, -3... within the same second.
std::string FreeName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = Folder + "/retrace-" + stamp;
    std::string name = base + ".png";
    for (int n = 2; Exists(name); ++n) name = base + "-" + std::to_string(n) + ".png";
    return name;
}

void WriteScreenshot(int width, int height, const uint8_t* pixels, const uint8_t* palette) {
    if (mkdir(Folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "retrace: no screenshot: cannot make %s: %s\n", ShownValue(Folder).c_str(),
                     std::strerror(errno));
        return;
    }
    static std::vector<uint8_t> rgb;
    static NearestScaler scaler;
    static std::vector<uint8_t> shot(static_cast<size_t>(ShotWidth) * ShotHeight * 3);
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i) std::memcpy(&rgb[i * 3], palette + pixels[i] * 3, 3);
    NearestScalerResize(&scaler, width, height, ShotWidth, ShotHeight);
    ScaleNearest(scaler, rgb.data(), shot.data());
    std::string name = FreeName();
    std::string error;
    if (!WritePng(name, shot.data(), ShotWidth, ShotHeight, &error)) {
        std::fprintf(stderr, "retrace: no screenshot: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "retrace: screenshot %s\n", ShownName(name).c_str());
}

}  // namespace

void ScreenshotStart(const std::string& folder) {
    Folder = folder;
    FileWritersStart(1, 64);
}

void TakeScreenshot(const MonitorPicture& shown) {
    // Scaling and encoding take about three frames: the writer thread does them, in
    // the order taken, from a copy of the picture and the DAC as they are now.
    struct Shot {
        int Width, Height;
        std::vector<uint8_t> Pixels;
        uint8_t Palette[256 * 3];
    };
    auto shot = std::make_shared<Shot>();
    shot->Width = shown.Width;
    shot->Height = shown.Height;
    shot->Pixels.assign(shown.Pixels,
                        shown.Pixels + static_cast<size_t>(shown.Width) * static_cast<size_t>(shown.Height));
    MonitorPaletteRgb(shot->Palette);
    FileWritersAdd([shot] { WriteScreenshot(shot->Width, shot->Height, shot->Pixels.data(), shot->Palette); });
}
