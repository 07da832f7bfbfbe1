// The pixel font's glyphs, and a text laid out on its cells.
#include "tools/asset_maker/pixel_font.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

const std::map<char, GlyphCells>& Font() {
    static const std::map<char, GlyphCells> font = {
        {'A', {5, {".###.", "##.##", "##.##", "#####", "##.##", "##.##", "##.##"}}},
        {'B', {5, {"####.", "##.##", "##.##", "####.", "##.##", "##.##", "####."}}},
        {'C', {5, {".####", "##...", "##...", "##...", "##...", "##...", ".####"}}},
        {'E', {5, {"#####", "##...", "##...", "####.", "##...", "##...", "#####"}}},
        {'I', {2, {"##", "##", "##", "##", "##", "##", "##"}}},
        {'M', {7, {"##...##", "###.###", "#######", "##.#.##", "##...##", "##...##", "##...##"}}},
        {'N', {5, {"##.##", "###.#", "#####", "#####", "##.##", "##.##", "##.##"}}},
        {'O', {5, {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."}}},
        {'P', {5, {"####.", "##.##", "##.##", "####.", "##...", "##...", "##..."}}},
        {'R', {5, {"####.", "##.##", "##.##", "####.", "##.##", "##.##", "##.##"}}},
        {'T', {6, {"######", "..##..", "..##..", "..##..", "..##..", "..##..", "..##.."}}},
        {'U', {5, {"##.##", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."}}},
        {' ', {2, {"..", "..", "..", "..", "..", "..", ".."}}},
    };
    return font;
}

}  // namespace

const GlyphCells& Glyph(char letter) {
    auto it = Font().find(letter);
    if (it == Font().end()) {
        std::fprintf(stderr, "asset_maker: no glyph for '%c'\n", letter);
        std::exit(1);
    }
    return it->second;
}

int TextWidthInCells(const std::string& text) {
    int width = 0;
    for (char c : text) width += Glyph(c).Width + 1;
    return text.empty() ? 0 : width - 1;
}

bool TextCellFilled(const std::string& text, int column, int row) {
    if (row < 0 || row >= 7 || column < 0) return false;
    for (char c : text) {
        const GlyphCells& g = Glyph(c);
        if (column < g.Width) return g.Rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == '#';
        column -= g.Width + 1;
        if (column < 0) return false;
    }
    return false;
}
