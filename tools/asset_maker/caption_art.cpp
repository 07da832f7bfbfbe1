// The two rockers' captions: lettering with sheen and shadow on a dark plaque, the first softened.
#include "tools/asset_maker/art.h"
#include "tools/asset_maker/pixel_font.h"

namespace {

// A 3 x 3 binomial blur, edges repeated: softer letters the coder keeps cleaner.
void Soften(GreyPicture& p) {
    GreyPicture source = p;
    auto at = [&](int x, int y) {
        x = x < 0 ? 0 : x >= p.Width ? p.Width - 1 : x;
        y = y < 0 ? 0 : y >= p.Height ? p.Height - 1 : y;
        return source.At(x, y);
    };
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            p.At(x, y) = (4 * at(x, y) + 2 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) +
                          at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) /
                         16.0;
}

// Bright letters fading down to mid grey, with a drop shadow, on a dark plaque (a plaque
// rather than black, which the coder could only ring around below its clamping range).
GreyPicture Caption(int width, int height, const std::string& text, double cellWidth,
                    double cellHeight, double shadow, double sheen) {
    GreyPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.At(x, y) = 60.0 - 16.0 * y / height;
    double textWidth = TextWidthInCells(text) * cellWidth;
    double x = (width - textWidth - shadow) / 2.0;
    double y = (height - 7.0 * cellHeight - shadow) / 2.0;
    double top = y;
    double bottom = y + 7.0 * cellHeight;
    if (shadow > 0) Paint(p, TextShape(text, x + shadow, y + shadow, cellWidth, cellHeight, 0.5), 18);
    Paint(p, TextShape(text, x, y, cellWidth, cellHeight, 0.5),
          [=](double, double py) { return 225.0 - sheen * (py - top) / (bottom - top); });
    return p;
}

}  // namespace

// Shown at almost twice its size from very few bytes: softened, so that it blurs rather
// than breaks into blocks.
GreyPicture DrawRocker1() {
    GreyPicture p = Caption(74, 32, "BOOM", 2.7, 3.3, 0.0, 0.0);
    Soften(p);
    return p;
}

GreyPicture DrawRocker2() { return Caption(113, 16, "TURN IT UP", 2.0, 2.0, 1.0, 90.0); }
