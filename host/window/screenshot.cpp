// Saves what the monitor shows as a sharp 4:3 PNG, named by the time it was taken.
#include "host/window/screenshot.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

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

}  // namespace

void ScreenshotFolder(const std::string& folder) { Folder = folder; }

void TakeScreenshot(const MonitorPicture& shown) {
    if (mkdir(Folder.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "retrace: no screenshot: cannot make %s: %s\n", ShownValue(Folder).c_str(),
                     std::strerror(errno));
        return;
    }
    static std::vector<uint8_t> rgb;
    static NearestScaler scaler;
    static std::vector<uint8_t> shot(static_cast<size_t>(ShotWidth) * ShotHeight * 3);
    MonitorPictureRgb(shown, &rgb);
    NearestScalerResize(&scaler, shown.Width, shown.Height, ShotWidth, ShotHeight);
    ScaleNearest(scaler, rgb.data(), shot.data());
    std::string name = FreeName();
    std::string error;
    if (!WritePng(name, shot.data(), ShotWidth, ShotHeight, &error)) {
        std::fprintf(stderr, "retrace: no screenshot: %s\n", error.c_str());
        return;
    }
    std::fprintf(stderr, "retrace: screenshot %s\n", ShownName(name).c_str());
}
