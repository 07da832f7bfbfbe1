// Tiles captured frames into one labelled picture, to look at a run's key moments.
//
//   contact_sheet <out.png> <columns> <frame.png> [<frame.png> ...]
//
// Each tile is the frame as captured with the number from its file name under it.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: contact_sheet <out.png> <columns> <frame.png>...\n");
        return 2;
    }
    const int asked = std::atoi(argv[2]);
    if (asked < 1 || asked > 64) {
        std::fprintf(stderr, "contact_sheet: columns must be 1 to 64\n");
        return 2;
    }
    std::vector<Picture> frames;
    std::vector<std::string> numbers;
    for (int i = 3; i < argc; ++i) {
        Picture frame;
        if (!ReadPng(argv[i], &frame)) {
            std::fprintf(stderr, "contact_sheet: cannot read %s\n", argv[i]);
            return 1;
        }
        frames.push_back(std::move(frame));
        numbers.push_back(FrameNumber(argv[i]));
    }
    const size_t columns = static_cast<size_t>(asked);
    const size_t tileWidth = frames[0].Width, tileHeight = frames[0].Height;
    const size_t rows = (frames.size() + columns - 1) / columns;
    Picture sheet;
    sheet.Width = columns * (tileWidth + Gap) + Gap;
    sheet.Height = rows * (tileHeight + LabelHeight + Gap) + Gap;
    sheet.Rgb.assign(sheet.Width * sheet.Height * 3, 40);
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t x0 = Gap + i % columns * (tileWidth + Gap);
        const size_t y0 = Gap + i / columns * (tileHeight + LabelHeight + Gap);
        const Picture& frame = frames[i];
        for (size_t y = 0; y < tileHeight && y < frame.Height; ++y)
            for (size_t x = 0; x < tileWidth && x < frame.Width; ++x)
                for (size_t c = 0; c < 3; ++c)
                    sheet.Rgb[((y0 + y) * sheet.Width + x0 + x) * 3 + c] = frame.Rgb[(y * frame.Width + x) * 3 + c];
        DrawNumber(&sheet, numbers[i], x0, y0 + tileHeight);
    }
    if (!WritePng(argv[1], sheet)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
