// A bold hand-made font on a grid of cells, and texts laid out in it.
#pragma once
#include <string>
#include <vector>

// A bold hand-made font on a grid of cells, 7 cells high; letters are mostly 5 cells
// wide with one empty cell between them.
struct GlyphCells {
    int Width = 0;
    std::vector<std::string> Rows;  // 7 rows of '#' and '.'
};

const GlyphCells& Glyph(char letter);

// Width of a text in cells, gaps included.
int TextWidthInCells(const std::string& text);

// Whether cell (column, row) of the laid-out text is filled.
bool TextCellFilled(const std::string& text, int column, int row);
