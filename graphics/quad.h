// DrawQuad, a picture mapped onto any four corners, and the trails mode that blends it in.
#pragma once
#include <cstdint>
#include "graphics/image.h"

// Trails: an opaque picture is blended into what is already on the screen,
// Q = ((T + 3 Q) mod 256) div 4, instead of replacing it. 0 = off, 1 = on; only the
// low 8 bits count. Transparent pictures are never blended.
extern uint16_t TrailsMode;

// Maps the whole of src onto the four-cornered area of dest with corners 1..4
// receiving the source's top-left, top-right, bottom-right and bottom-left texels.
// Either winding works (the mirror order draws the picture mirrored). Everything
// outside dest is clipped. A quad whose corners all lie on one row draws nothing.
// The caller keeps dest at most 200 rows, src at most 256 x 256, every corner
// difference plus one within 16 bits and dest's pixel indices below 65536.
void DrawQuad(Image& dest, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
              int16_t y3, int16_t x4, int16_t y4, const Image& src);
