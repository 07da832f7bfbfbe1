// Shows the stored pictures as the intro shows them: decoded with its own decoder,
// prepared as at start-up (ramp, transparency, despeckling) and lit by the grey ramp.
// The figure's transparent pixels are drawn as a grey checker so that any haze or
// speckle left around it stands out; beside it, the figure stands on the backdrop.
//
//   asset_preview <assets folder> <output.png>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "picture/decode_jpeg.h"
#include "pc/pc_reset.h"

namespace {

constexpr int Zoom = 2;

struct Canvas {
    int Width;
    int Height;
    std::vector<uint8_t> Rgb;  // grey, one byte a pixel
    Canvas(int w, int h) : Width(w), Height(h), Rgb(static_cast<size_t>(w) * static_cast<size_t>(h), 40) {}
    void Set(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < Width && y < Height) Rgb[static_cast<size_t>(y * Width + x)] = v;
    }
};

// A ramp entry as the DAC shows it.
uint8_t Shown(uint8_t entry) { return static_cast<uint8_t>((entry * 255 + 31) / 63); }

std::vector<uint8_t> ReadFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "asset_preview: cannot open %s\n", path.c_str());
        std::exit(2);
    }
    std::vector<uint8_t> bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

Image* Prepared(const std::string& folder, const char* name, bool transparent) {
    std::vector<uint8_t> stream = ReadFile(folder + "/" + name);
    Image* image = DecodeJpeg(stream.data(), static_cast<uint16_t>(stream.size()));
    image->Transparent = transparent;
    RemapToRamp(0, *image);
    if (transparent) Despeckle(*image);
    return image;
}

uint8_t PixelOf(const Image& image, int x, int y) {
    return FarByte(image.Pixels, static_cast<uint16_t>(y * image.Width + x));
}

// Pastes at (x0, y0), zoomed; transparent pixels become a checker.
void Paste(Canvas& canvas, const Image& image, int x0, int y0, int zoom) {
    for (int y = 0; y < image.Height * zoom; ++y)
        for (int x = 0; x < image.Width * zoom; ++x) {
            uint8_t v = PixelOf(image, x / zoom, y / zoom);
            if (image.Transparent && v == 0)
                canvas.Set(x0 + x, y0 + y, ((x / 6 + y / 6) % 2) ? 96 : 128);
            else
                canvas.Set(x0 + x, y0 + y, Shown(v));
        }
}

// The backdrop with the figure at its resting place and scale (nearest pixel).
void PasteScene(Canvas& canvas, const Image& backdrop, const Image& figure, int x0, int y0) {
    const double scale = 0.402;
    const double cx = backdrop.Width / 2.0 + 43.0 - 2.0;
    const double cy = backdrop.Height / 2.0 + 61.0 - 1.0;
    for (int y = 0; y < backdrop.Height; ++y)
        for (int x = 0; x < backdrop.Width; ++x) {
            uint8_t v = PixelOf(backdrop, x, y);
            int fx = static_cast<int>((x + 0.5 - cx) / scale + figure.Width / 2.0);
            int fy = static_cast<int>((y + 0.5 - cy) / scale + figure.Height / 2.0);
            if (fx >= 0 && fy >= 0 && fx < figure.Width && fy < figure.Height && PixelOf(figure, fx, fy) != 0)
                v = PixelOf(figure, fx, fy);
            canvas.Set(x0 + x, y0 + y, Shown(v));
        }
}

void WritePng(const std::string& path, const Canvas& canvas) {
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!f || !png || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "asset_preview: cannot write %s\n", path.c_str());
        std::exit(2);
    }
    png_init_io(png, f);
    const int width = canvas.Width * Zoom;
    const int height = canvas.Height * Zoom;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[static_cast<size_t>(x)] = canvas.Rgb[static_cast<size_t>(y / Zoom * canvas.Width + x / Zoom)];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: asset_preview <assets folder> <output.png>\n");
        return 2;
    }
    const std::string folder = argv[1];
    PcReset(true, 448);
    InitPictureDecoding();
    Image* backdrop = Prepared(folder, "backdrop.jpg", false);
    Image* figure = Prepared(folder, "figure.jpg", true);
    Image* rocker1 = Prepared(folder, "rocker1.jpg", false);
    Image* rocker2 = Prepared(folder, "rocker2.jpg", false);
    std::vector<uint8_t> title = ReadFile(folder + "/title.raw");
    title.resize(314 * 57);

    Canvas canvas(8 + 197 + 8 + 253 + 8 + 197 + 8, 8 + 200 + 8 + 57 + 8 + 64 + 8);
    Paste(canvas, *backdrop, 8, 8, 1);
    Paste(canvas, *figure, 8 + 197 + 8, 8, 1);
    PasteScene(canvas, *backdrop, *figure, 8 + 197 + 8 + 253 + 8, 8);
    int row = 8 + 200 + 8;
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 314; ++x) canvas.Set(8 + x, row + y, Shown(title[static_cast<size_t>(y * 314 + x)]));
    Paste(canvas, *rocker2, 8 + 314 + 16, row, 2);
    row += 57 + 8;
    Paste(canvas, *rocker1, 8, row, 2);
    WritePng(argv[2], canvas);
    return 0;
}
