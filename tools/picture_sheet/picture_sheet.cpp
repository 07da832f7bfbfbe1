// Lays captured frames out as one sharp 4:3 picture: a screenshot, or a contact sheet of moments.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png/png_writer.h"
#include "platform/nearest_scaler.h"

namespace {

const char* const Usage =
    "usage: picture_sheet [--columns N] [--cell WxH] [--gap PIXELS] out.png frame.png...\n"
    "  Scales each frame sharply (nearest neighbour) to the cell, 4:3 as the monitor\n"
    "  shows it (default 320x240), and lays them out left to right, top to bottom,\n"
    "  N to a row (default 4), with a dark grey gap between them (default 8).\n";

[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "picture_sheet: %s\n%s", why.c_str(), Usage);
    std::exit(2);
}

struct Rgb {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Bytes;
};

Rgb Read(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgb picture;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        image.format = PNG_FORMAT_RGB;
        picture.Bytes.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, picture.Bytes.data(), 0, nullptr)) {
            picture.Width = static_cast<int>(image.width);
            picture.Height = static_cast<int>(image.height);
            return picture;
        }
    }
    std::fprintf(stderr, "picture_sheet: cannot read %s: %s\n", path.c_str(), image.message);
    std::exit(1);
}

int Number(const char* text, int low, int high, const char* what) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end || value < low || value > high)
        Refuse(std::string(what) + ": '" + text + "' is not a number from " + std::to_string(low) + " to " +
               std::to_string(high));
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    int columns = 4, cellWidth = 320, cellHeight = 240, gap = 8;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--columns" && hasValue) {
            columns = Number(argv[++i], 1, 64, "--columns");
        } else if (a == "--gap" && hasValue) {
            gap = Number(argv[++i], 0, 256, "--gap");
        } else if (a == "--cell" && hasValue) {
            std::string size = argv[++i];
            size_t x = size.find('x');
            if (x == std::string::npos) Refuse("--cell: '" + size + "' is not WxH");
            cellWidth = Number(size.substr(0, x).c_str(), 8, 4096, "--cell width");
            cellHeight = Number(size.substr(x + 1).c_str(), 6, 4096, "--cell height");
        } else if (a == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            Refuse("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.size() < 2) Refuse("an output and at least one frame are needed");
    std::string out = files.front();
    files.erase(files.begin());
    int count = static_cast<int>(files.size());
    if (columns > count) columns = count;
    int rows = (count + columns - 1) / columns;
    int width = columns * cellWidth + (columns - 1) * gap, height = rows * cellHeight + (rows - 1) * gap;
    // Dark grey between the cells, so that black frames keep their edges.
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 48);
    std::vector<uint8_t> cell(static_cast<size_t>(cellWidth) * static_cast<size_t>(cellHeight) * 3);
    NearestScaler scaler;
    for (int i = 0; i < count; ++i) {
        Rgb frame = Read(files[static_cast<size_t>(i)]);
        NearestScalerResize(&scaler, frame.Width, frame.Height, cellWidth, cellHeight);
        ScaleNearest(scaler, frame.Bytes.data(), cell.data());
        int left = (i % columns) * (cellWidth + gap), top = (i / columns) * (cellHeight + gap);
        for (int y = 0; y < cellHeight; ++y)
            std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(y) * cellWidth * 3, cellWidth * 3,
                        sheet.begin() + (static_cast<std::ptrdiff_t>(top + y) * width + left) * 3);
    }
    if (!WritePng(out, sheet.data(), width, height)) {
        std::fprintf(stderr, "picture_sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
