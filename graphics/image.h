// The 8-bit picture of palette indices and what is done with one: create, remap, despeckle, draw, fill.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// An 8-bit picture of palette indices, row-major with no gap between rows, at most
// 65536 bytes inside one segment. A transparent source does not draw value 0.
struct Image {
    uint16_t Width;
    uint16_t Height;
    FarPtr Pixels;
    uint8_t Transparent;
};

// The mode 13h frame buffer: 320 x 200 at A000h:0000h. Filled by the driver.
extern Image Screen;

// A new picture with uninitialised pixels, from DOS memory. More than 65536 bytes,
// or a refusal by DOS, ends the program with exit code 0 and no message.
Image* CreateImage(uint16_t width, uint16_t height);

// Grey levels to the 64-entry ramp: v div 4 + base; a transparent picture keeps 0.
void RemapToRamp(int16_t base, Image& image);
// Faint pixels (1..19) whose four neighbours sum below 14 become 0, in place.
void Despeckle(Image& image);

// Clipped copy with the source's top-left at (x, y).
void DrawImage(const Image& source, int16_t x, int16_t y, Image& destination);
// Clipped fill of [x, x+w) x [y, y+h), four bytes at a time.
void FillRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t colour, Image& destination);
