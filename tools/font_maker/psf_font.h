// Reading a Linux console font (PSF 1 or 2) and picking its code page 437 glyphs.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Glyph = std::array<uint8_t, 16>;  // rows top first, bit 7 the leftmost dot

struct PsfFont {
    std::vector<Glyph> Glyphs;
    std::map<char32_t, size_t> GlyphOf;  // from the font's Unicode table
};

// Debian's console-data package carries the font read from a VGA's ROM.
constexpr const char* DefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// The file's bytes, unpacked when it is gzip-compressed: false when it cannot be read.
bool ReadFontFile(const std::string& path, std::vector<uint8_t>* bytes);

// An 8 x 16 font: false and a reason for anything else or a damaged file.
bool ReadPsfFont(const std::vector<uint8_t>& bytes, PsfFont* font, std::string* error);

// The glyph of each code page 437 code, through its Unicode character (a font
// without a table is taken in code order): false and the codes it lacks.
bool CodePage437Glyphs(const PsfFont& font, std::array<Glyph, 256>* glyphs, std::string* error);

// The C++ source of the VGA's character ROM, saying where the glyphs came from and
// under which licence.
std::string VgaFontSource(const std::array<Glyph, 256>& glyphs, const std::string& fontPath);
