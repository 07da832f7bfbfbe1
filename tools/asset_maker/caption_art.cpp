#include "tools/asset_maker/art.h"
#include "tools/asset_maker/pixel_font.h"

namespace {

// Bright letters fading down to mid grey, with a drop shadow, on a dark plaque (a plaque
// rather than black, which the coder could only ring around below its clamping range).
GreyPicture Caption(int width, int height, const std::string& text, double cellWidth,
                    double cellHeight, double shadow) {
    GreyPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.At(x, y) = 52.0 - 16.0 * y / height;
    double textWidth = TextWidthInCells(text) * cellWidth;
    double x = (width - textWidth - shadow) / 2.0;
    double y = (height - 7.0 * cellHeight - shadow) / 2.0;
    double top = y;
    double bottom = y + 7.0 * cellHeight;
    if (shadow > 0) Paint(p, TextShape(text, x + shadow, y + shadow, cellWidth, cellHeight, 0.5), 18);
    Paint(p, TextShape(text, x, y, cellWidth, cellHeight, 0.5),
          [=](double, double py) { return 240.0 - 90.0 * (py - top) / (bottom - top); });
    return p;
}

}  // namespace

GreyPicture DrawRocker1() { return Caption(74, 32, "BOOM", 2.8, 3.3, 0.0); }

GreyPicture DrawRocker2() { return Caption(113, 16, "TURN IT UP", 2.0, 2.0, 1.0); }
