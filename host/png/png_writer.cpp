// Writing a picture as an 8-bit RGB PNG, whole or not at all.
#include "host/png/png_writer.h"

#include <png.h>
#include <cerrno>
#include "host/whole_file.h"

namespace {

int PngErrno = 0;

// libpng's own handler prints; this one keeps the reason (errno) and jumps back.
void OnPngError(png_structp png, png_const_charp) {
    PngErrno = errno ? errno : EIO;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// false, with errno set, when libpng gave up (a write that failed, no memory).
bool Encode(std::FILE* file, const uint8_t* rgb, int width, int height) {
    PngErrno = ENOMEM;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        errno = PngErrno;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error) {
    WholeFile file;
    if (!WholeFileOpen(&file, path, error)) return false;
    if (!Encode(file.File, rgb, width, height)) {
        *error = WholeFileWriteError(file);
        WholeFileDiscard(&file);
        return false;
    }
    return WholeFileFinish(&file, error);
}
