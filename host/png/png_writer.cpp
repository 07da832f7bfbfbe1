// Writing pictures as PNG files, whole or not at all: 8-bit RGB, and 8-bit indexed at a fast level.
#include "host/png/png_writer.h"

#include <png.h>
#include <cerrno>

namespace {

// libpng's own handler prints; this one keeps the reason (errno) where the encoder
// asked for it, so that encoders on several threads each keep their own, and jumps back.
void OnPngError(png_structp png, png_const_charp) {
    *static_cast<int*>(png_get_error_ptr(png)) = errno ? errno : EIO;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct PngLayout {
    int Width, Height;
    int ColourType;
    size_t RowBytes;
    const uint8_t* Palette;  // 256 x RGB for an indexed picture, else nullptr
};

// false, with errno set, when libpng gave up (a write that failed, no memory).
bool Encode(std::FILE* file, const uint8_t* rows, const PngLayout& layout) {
    int failure = ENOMEM;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        errno = failure;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.Width), static_cast<png_uint_32>(layout.Height), 8,
                 layout.ColourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout.Palette) {
        png_color colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = {layout.Palette[i * 3], layout.Palette[i * 3 + 1], layout.Palette[i * 3 + 2]};
        png_set_PLTE(png, info, colours, 256);
        // Captures are many and written to be read back, not kept small: a byte a
        // pixel, no filter, zlib's fastest level.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    for (int y = 0; y < layout.Height; ++y) png_write_row(png, rows + static_cast<size_t>(y) * layout.RowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Finish(WholeFile* file, const uint8_t* rows, const PngLayout& layout, std::string* error) {
    if (!Encode(file->File, rows, layout)) {
        *error = WholeFileWriteError(*file);
        WholeFileDiscard(file);
        return false;
    }
    return WholeFileFinish(file, error);
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error) {
    WholeFile file;
    if (!WholeFileOpen(&file, path, error)) return false;
    return Finish(&file, rgb, {width, height, PNG_COLOR_TYPE_RGB, static_cast<size_t>(width) * 3, nullptr}, error);
}

bool FinishIndexedPng(WholeFile* file, const uint8_t* pixels, int width, int height, const uint8_t* paletteRgb,
                      std::string* error) {
    return Finish(file, pixels, {width, height, PNG_COLOR_TYPE_PALETTE, static_cast<size_t>(width), paletteRgb}, error);
}
