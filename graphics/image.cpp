// The screen's picture, pictures from DOS memory, the ramp remap, despeckling, clipped copy and fill.
#include "graphics/image.h"

#include <algorithm>
#include <cstring>
#include "pc/dos_exit.h"
#include "pc/dos_memory.h"
#include "pc/program_heap.h"

Image Screen;

Image* CreateImage(uint16_t width, uint16_t height) {
    Image* image = static_cast<Image*>(HeapAllocate(sizeof(Image)));
    image->Width = width;
    image->Height = height;
    uint32_t bytes = static_cast<uint32_t>(width) * height;
    uint16_t paragraphs;
    if (bytes <= 65520)
        paragraphs = static_cast<uint16_t>((bytes + 15) / 16);
    else if (bytes <= 65536)
        paragraphs = 4096;  // rounding up would overflow 16 bits: take the whole segment
    else
        DosExit(0);
    uint16_t segment;
    if (!DosAllocate(paragraphs, &segment)) DosExit(0);
    image->Pixels = DosSegment(segment);
    image->Transparent = 0;
    return image;
}

namespace {
uint32_t PixelCount(const Image& image) { return static_cast<uint32_t>(image.Width) * image.Height; }
}  // namespace

void RemapToRamp(int16_t base, Image& image) {
    uint8_t add = static_cast<uint8_t>(base);
    uint32_t count = PixelCount(image);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t& v = FarByte(image.Pixels, static_cast<uint16_t>(i));
        if (image.Transparent && v == 0) continue;
        v = static_cast<uint8_t>(v / 4 + add);
    }
}

void Despeckle(Image& image) {
    uint32_t count = PixelCount(image);
    uint32_t width = image.Width;
    // Neighbours outside the block count as 0.
    auto at = [&](uint32_t i) -> uint8_t { return FarByte(image.Pixels, static_cast<uint16_t>(i)); };
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t v = at(i);
        if (v == 0 || v >= 20) continue;
        uint8_t left = i > 0 ? at(i - 1) : 0;
        uint8_t right = i + 1 < count ? at(i + 1) : 0;
        uint8_t below = i + width < count ? at(i + width) : 0;
        uint8_t above = i >= width ? at(i - width) : 0;
        uint8_t sum = static_cast<uint8_t>(left + right + below + above);
        if (sum < 14) FarByte(image.Pixels, static_cast<uint16_t>(i)) = 0;
    }
}

namespace {

// A row of n bytes at a 16-bit offset, as host memory when it does not wrap.
uint8_t* Row(FarPtr p, uint16_t index, int16_t n) {
    uint16_t start = static_cast<uint16_t>(p.Offset + index);
    return start + static_cast<uint32_t>(n) <= 65536 ? p.Base + start : nullptr;
}

void CopyRow(uint8_t* to, const uint8_t* from, int16_t n) {
    int16_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(to + i, from + i, 4);
    for (; i < n; ++i) to[i] = from[i];
}

void FillRow(uint8_t* to, uint32_t word, uint8_t colour, int16_t n) {
    int16_t i = 0;
    for (; i + 4 <= n; i += 4) std::memcpy(to + i, &word, 4);
    for (; i < n; ++i) to[i] = colour;
}

int16_t Min16(int16_t a, int16_t b) { return a < b ? a : b; }
int16_t Max16(int16_t a, int16_t b) { return a > b ? a : b; }

}  // namespace

void DrawImage(const Image& source, int16_t x, int16_t y, Image& destination) {
    // The part cut off at the left and top in 32 bits: -(-32768) does not fit 16.
    int32_t sx = std::max<int32_t>(0, -int32_t{x});
    int32_t sy = std::max<int32_t>(0, -int32_t{y});
    int16_t dx = Max16(0, x);
    int16_t dy = Max16(0, y);
    int16_t w = Min16(static_cast<int16_t>(destination.Width - dx), static_cast<int16_t>(source.Width - sx));
    int16_t h = Min16(static_cast<int16_t>(destination.Height - dy), static_cast<int16_t>(source.Height - sy));
    if (w <= 0 || h <= 0) return;
    uint16_t from = static_cast<uint16_t>(sy * source.Width + sx);
    uint16_t to = static_cast<uint16_t>(dy * destination.Width + dx);
    for (int16_t r = 0; r < h; ++r, from += source.Width, to += destination.Width) {
        if (source.Transparent) {
            for (int16_t c = 0; c < w; ++c) {
                uint8_t v = FarByte(source.Pixels, static_cast<uint16_t>(from + c));
                if (v) FarByte(destination.Pixels, static_cast<uint16_t>(to + c)) = v;
            }
            continue;
        }
        uint8_t* d = Row(destination.Pixels, to, w);
        const uint8_t* s = Row(source.Pixels, from, w);
        if (d && s) {
            CopyRow(d, s, w);
        } else {
            for (int16_t c = 0; c < w; ++c)
                FarByte(destination.Pixels, static_cast<uint16_t>(to + c)) =
                    FarByte(source.Pixels, static_cast<uint16_t>(from + c));
        }
    }
}

void FillRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t colour, Image& destination) {
    int16_t w1 = Min16(w, static_cast<int16_t>(x + w));
    int16_t h1 = Min16(h, static_cast<int16_t>(y + h));
    int16_t x1 = Max16(0, x);
    int16_t y1 = Max16(0, y);
    int16_t w2 = Min16(w1, static_cast<int16_t>(destination.Width - x1));
    int16_t h2 = Min16(h1, static_cast<int16_t>(destination.Height - y1));
    if (w2 <= 0 || h2 <= 0) return;
    uint8_t c = static_cast<uint8_t>(colour);
    uint32_t word = c * 0x01010101u;
    uint16_t pitch = destination.Width;  // start of one row to the start of the next
    uint16_t at = static_cast<uint16_t>(y1 * destination.Width + x1);
    for (int16_t r = 0; r < h2; ++r, at += pitch) {
        if (uint8_t* d = Row(destination.Pixels, at, w2)) {
            FillRow(d, word, c, w2);
        } else {
            for (int16_t i = 0; i < w2; ++i) FarByte(destination.Pixels, static_cast<uint16_t>(at + i)) = c;
        }
    }
}
