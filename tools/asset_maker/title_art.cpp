// The title bitmap: the name in the pixel font in 0 and 63, dark lines growing downwards.
#include "tools/asset_maker/art.h"
#include "tools/asset_maker/pixel_font.h"

std::vector<uint8_t> DrawTitle() {
    constexpr int Width = 314;
    constexpr int Height = 57;
    constexpr int CellWidth = 7;
    constexpr int CellHeight = 8;
    const std::string text = "RETRACE";
    const int left = (Width - TextWidthInCells(text) * CellWidth) / 2;
    Shape letters = TextShape(text, left, 0, CellWidth, CellHeight, 0.6);
    std::vector<uint8_t> bitmap(Width * Height, 0);
    for (int y = 0; y < Height; ++y) {
        // Dark lines across the letters, growing towards the bottom: a two-colour sheen.
        int band = y / CellHeight;
        int inBand = y % CellHeight;
        int gap = band < 3 ? 0 : (band - 1) / 2;
        if (inBand >= CellHeight - gap) continue;
        for (int x = 0; x < Width; ++x)
            if (letters(x + 0.5, y + 0.5)) bitmap[static_cast<size_t>(y * Width + x)] = 63;
    }
    return bitmap;
}
