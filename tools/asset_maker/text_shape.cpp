// A text in the pixel font as a shape, the outer corners of its cells cut.
#include <cmath>

#include "tools/asset_maker/art.h"
#include "tools/asset_maker/pixel_font.h"

Shape TextShape(const std::string& text, double x0, double y0, double cellWidth, double cellHeight,
                double chamfer) {
    auto inside = [=](double x, double y) {
        double u = (x - x0) / cellWidth;
        double v = (y - y0) / cellHeight;
        int column = static_cast<int>(std::floor(u));
        int row = static_cast<int>(std::floor(v));
        if (!TextCellFilled(text, column, row)) return false;
        double fu = u - column;  // place inside the cell, 0..1
        double fv = v - row;
        bool left = !TextCellFilled(text, column - 1, row);
        bool right = !TextCellFilled(text, column + 1, row);
        bool up = !TextCellFilled(text, column, row - 1);
        bool down = !TextCellFilled(text, column, row + 1);
        if (up && left && fu + fv < chamfer) return false;
        if (up && right && (1.0 - fu) + fv < chamfer) return false;
        if (down && left && fu + (1.0 - fv) < chamfer) return false;
        if (down && right && (1.0 - fu) + (1.0 - fv) < chamfer) return false;
        return true;
    };
    return {inside, x0, y0, x0 + TextWidthInCells(text) * cellWidth, y0 + 7 * cellHeight};
}
