// The intro's pictures and title drawn in grey levels, and text shapes in the pixel font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/asset_maker/drawing.h"
#include "tools/asset_maker/grey_picture.h"

// The pictures of the intro, drawn in levels 0..255 before coding.
GreyPicture DrawBackdrop();  // 197 x 200: a stage in spotlights
GreyPicture DrawFigure();    // 253 x 190: a boombox on black
GreyPicture DrawRocker1();   // 74 x 32
GreyPicture DrawRocker2();   // 113 x 16

// The title bitmap: 314 x 57 bytes of 0 and 63.
std::vector<uint8_t> DrawTitle();

// A text in the pixel font with its top-left corner at (x, y), cells w x h, and convex
// corners cut by `chamfer` (a fraction of a cell).
Shape TextShape(const std::string& text, double x, double y, double cellWidth, double cellHeight,
                double chamfer);
