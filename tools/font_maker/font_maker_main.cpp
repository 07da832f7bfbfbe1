// Writes the VGA's character ROM as C++ source from a Linux console font.
//
//   font_maker pc/vga_font.cpp [font.psf[.gz]]
//
// The font defaults to Debian's VGA font (package console-data). Exit codes: 0
// written, 2 usage, unreadable font or a font without every code page 437 glyph.
#include <cstdio>
#include <fstream>
#include "tools/font_maker/psf_font.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: font_maker <output.cpp> [font.psf[.gz]] (default %s)\n", DefaultFontPath);
        return 2;
    }
    std::string fontPath = argc == 3 ? argv[2] : DefaultFontPath;
    std::vector<uint8_t> bytes;
    PsfFont font;
    std::array<Glyph, 256> glyphs;
    std::string error;
    if (!ReadFontFile(fontPath, &bytes)) error = "cannot read it";
    else if (ReadPsfFont(bytes, &font, &error)) CodePage437Glyphs(font, &glyphs, &error);
    if (!error.empty()) {
        std::fprintf(stderr, "font_maker: %s: %s\n", fontPath.c_str(), error.c_str());
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << VgaFontSource(glyphs, fontPath);
    if (!out.flush()) {
        std::fprintf(stderr, "font_maker: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
