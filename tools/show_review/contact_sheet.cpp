// Tiles captured frames into one labelled picture, to look at a run's key moments.
//
//   contact_sheet [--cell WxH] [--plain] <out.png> <columns> <frame.png> [<frame.png> ...]
//
// Each tile is the frame as captured, or with --cell scaled sharply (nearest
// neighbour) to that size, such as 320x240 for the monitor's 4:3; under it the number
// from its file name, unless --plain. One frame, --plain and a cell make a screenshot.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/nearest_scaler.h"

namespace {

struct Picture {
    size_t Width = 0, Height = 0;
    std::vector<uint8_t> Rgb;
};

bool ReadPng(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture->Width = image.width;
    picture->Height = image.height;
    picture->Rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture->Rgb.data(), 0, nullptr) != 0;
}

bool WritePng(const std::string& path, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width);
    image.height = static_cast<png_uint_32>(picture.Height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, picture.Rgb.data(), 0, nullptr) != 0;
}

// Digits 3 cells wide and 5 high, one row a string.
const char* const Digits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", "..#", "..#"}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"}};
constexpr size_t Cell = 2;
constexpr size_t LabelHeight = 7 * Cell;
constexpr size_t Gap = 4;

// Yellow, so that a label stands out from the grey pictures.
void Put(Picture* sheet, size_t x, size_t y) {
    if (x >= sheet->Width || y >= sheet->Height) return;
    uint8_t* p = &sheet->Rgb[(y * sheet->Width + x) * 3];
    p[0] = p[1] = 255;
    p[2] = 0;
}

void DrawNumber(Picture* sheet, const std::string& number, size_t x, size_t y) {
    for (char c : number) {
        if (c < '0' || c > '9') continue;
        for (size_t row = 0; row < 5; ++row)
            for (size_t column = 0; column < 3; ++column)
                if (Digits[c - '0'][row][column] == '#')
                    for (size_t dy = 0; dy < Cell; ++dy)
                        for (size_t dx = 0; dx < Cell; ++dx) Put(sheet, x + column * Cell + dx, y + Cell + row * Cell + dy);
        x += 4 * Cell;
    }
}

// The digits of the file name's last part: "capture/frame-001234.png" gives "1234".
std::string FrameNumber(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::string digits;
    for (char c : name)
        if (c >= '0' && c <= '9') digits += c;
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// "320x240" as a tile size; false when it is not one.
bool ParseCell(const std::string& text, size_t* width, size_t* height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long w = std::atol(text.substr(0, x).c_str()), h = std::atol(text.substr(x + 1).c_str());
    if (w < 8 || w > 4096 || h < 8 || h > 4096) return false;
    *width = static_cast<size_t>(w);
    *height = static_cast<size_t>(h);
    return true;
}

// The frame at the tile's size, each pixel the frame's pixel under its centre.
Picture Scaled(const Picture& frame, size_t width, size_t height) {
    Picture tile;
    tile.Width = width;
    tile.Height = height;
    tile.Rgb.resize(width * height * 3);
    NearestScaler scaler;
    NearestScalerResize(&scaler, static_cast<int>(frame.Width), static_cast<int>(frame.Height),
                        static_cast<int>(width), static_cast<int>(height));
    ScaleNearest(scaler, frame.Rgb.data(), tile.Rgb.data());
    return tile;
}

}  // namespace

int main(int argc, char** argv) {
    size_t cellWidth = 0, cellHeight = 0;
    bool labels = true;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        std::string option = argv[first];
        if (option == "--plain") {
            labels = false;
        } else if (option != "--cell" || first + 1 == argc || !ParseCell(argv[++first], &cellWidth, &cellHeight)) {
            std::fprintf(stderr, "contact_sheet: unknown option or bad --cell WxH: %s\n", option.c_str());
            return 2;
        }
    }
    if (argc - first < 3) {
        std::fprintf(stderr, "usage: contact_sheet [--cell WxH] [--plain] <out.png> <columns> <frame.png>...\n");
        return 2;
    }
    const char* out = argv[first];
    const int asked = std::atoi(argv[first + 1]);
    if (asked < 1 || asked > 64) {
        std::fprintf(stderr, "contact_sheet: columns must be 1 to 64\n");
        return 2;
    }
    std::vector<Picture> frames;
    std::vector<std::string> numbers;
    for (int i = first + 2; i < argc; ++i) {
        Picture frame;
        if (!ReadPng(argv[i], &frame)) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", argv[i]);
            return 1;
        }
        frames.push_back(cellWidth ? Scaled(frame, cellWidth, cellHeight) : std::move(frame));
        numbers.push_back(FrameNumber(argv[i]));
    }
    const size_t columns = std::min(static_cast<size_t>(asked), frames.size());
    const size_t tileWidth = frames[0].Width, tileHeight = frames[0].Height;
    const size_t labelHeight = labels ? LabelHeight : 0, gap = frames.size() > 1 || labels ? Gap : 0;
    const size_t rows = (frames.size() + columns - 1) / columns;
    Picture sheet;
    sheet.Width = columns * (tileWidth + gap) + gap;
    sheet.Height = rows * (tileHeight + labelHeight + gap) + gap;
    sheet.Rgb.assign(sheet.Width * sheet.Height * 3, 40);
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t x0 = gap + i % columns * (tileWidth + gap);
        const size_t y0 = gap + i / columns * (tileHeight + labelHeight + gap);
        const Picture& frame = frames[i];
        for (size_t y = 0; y < tileHeight && y < frame.Height; ++y)
            for (size_t x = 0; x < tileWidth && x < frame.Width; ++x)
                for (size_t c = 0; c < 3; ++c)
                    sheet.Rgb[((y0 + y) * sheet.Width + x0 + x) * 3 + c] = frame.Rgb[(y * frame.Width + x) * 3 + c];
        if (labels) DrawNumber(&sheet, numbers[i], x0, y0 + tileHeight);
    }
    if (!WritePng(out, sheet)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
