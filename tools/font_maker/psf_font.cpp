// Reading a Linux console font (PSF 1 or 2) and picking its code page 437 glyphs.
#include "tools/font_maker/psf_font.h"

#include <cstdio>
#include <zlib.h>
#include "pc/code_page_437.h"

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

bool ReadGlyphs(const std::vector<uint8_t>& bytes, size_t start, size_t count, PsfFont* font) {
    if (start + count * 16 > bytes.size()) return false;
    font->Glyphs.resize(count);
    for (size_t g = 0; g < count; ++g)
        for (size_t row = 0; row < 16; ++row) font->Glyphs[g][row] = bytes[start + g * 16 + row];
    return true;
}

// PSF 1: a list of 16-bit characters per glyph, FFFEh before sequences, FFFFh at its end.
void ReadTable1(const std::vector<uint8_t>& bytes, size_t at, PsfFont* font) {
    size_t glyph = 0;
    bool inSequence = false;
    for (; at + 1 < bytes.size() && glyph < font->Glyphs.size(); at += 2) {
        uint16_t v = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        if (v == 0xFFFF) {
            ++glyph;
            inSequence = false;
        } else if (v == 0xFFFE) {
            inSequence = true;
        } else if (!inSequence) {
            font->GlyphOf.emplace(v, glyph);
        }
    }
}

// PSF 2: UTF-8 per glyph, FEh before sequences, FFh at its end.
void ReadTable2(const std::vector<uint8_t>& bytes, size_t at, PsfFont* font) {
    size_t glyph = 0;
    bool inSequence = false;
    while (at < bytes.size() && glyph < font->Glyphs.size()) {
        uint8_t lead = bytes[at];
        if (lead == 0xFF || lead == 0xFE) {
            glyph += lead == 0xFF;
            inSequence = lead == 0xFE;
            ++at;
            continue;
        }
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (at + length > bytes.size()) return;
        char32_t c = char32_t{lead} & (length == 1 ? 0x7Fu : 0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) c = c << 6 | (char32_t{bytes[at + k]} & 0x3Fu);
        if (!inSequence) font->GlyphOf.emplace(c, glyph);
        at += length;
    }
}

std::string Origin(const std::string& fontPath) {
    if (fontPath == DefaultFontPath)
        return "Glyphs from default8x16.psf.gz of Debian's console-data package, read from a VGA's ROM "
               "by its author; the package is under the GNU GPL, version 2.";
    return "Glyphs from " + fontPath + ".";
}

}  // namespace

bool ReadFontFile(const std::string& path, std::vector<uint8_t>* bytes) {
    bytes->clear();
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[16384];
    int got;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
    return gzclose(file) == Z_OK && got == 0;
}

bool ReadPsfFont(const std::vector<uint8_t>& bytes, PsfFont* font, std::string* error) {
    *font = {};
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        uint8_t mode = bytes[2];
        if (bytes[3] != 16) {
            *error = "not 16 rows high";
            return false;
        }
        size_t count = mode & 1 ? 512 : 256;
        if (!ReadGlyphs(bytes, 4, count, font)) {
            *error = "glyphs cut short";
            return false;
        }
        if (mode & 2) ReadTable1(bytes, 4 + count * 16, font);
        return true;
    }
    if (bytes.size() >= 32 && Le32(bytes, 0) == 0x864AB572) {
        uint32_t header = Le32(bytes, 8), flags = Le32(bytes, 12), count = Le32(bytes, 16);
        if (Le32(bytes, 20) != 16 || Le32(bytes, 24) != 16 || Le32(bytes, 28) != 8) {
            *error = "not 8 x 16";
            return false;
        }
        if (count > 65536 || !ReadGlyphs(bytes, header, count, font)) {
            *error = "glyphs cut short";
            return false;
        }
        if (flags & 1) ReadTable2(bytes, header + static_cast<size_t>(count) * 16, font);
        return true;
    }
    *error = "not a PSF font";
    return false;
}

bool CodePage437Glyphs(const PsfFont& font, std::array<Glyph, 256>* glyphs, std::string* error) {
    error->clear();
    for (int code = 0; code < 256; ++code) {
        size_t glyph = static_cast<size_t>(code);
        if (!font.GlyphOf.empty()) {
            auto found = font.GlyphOf.find(CodePage437[code]);
            if (found == font.GlyphOf.end()) {
                char name[8];
                std::snprintf(name, sizeof name, " %02Xh", code);
                *error += name;
                continue;
            }
            glyph = found->second;
        }
        if (glyph >= font.Glyphs.size()) {
            *error += " (too few glyphs)";
            return false;
        }
        (*glyphs)[static_cast<size_t>(code)] = font.Glyphs[glyph];
    }
    if (!error->empty()) *error = "no glyph for" + *error;
    return error->empty();
}

std::string VgaFontSource(const std::array<Glyph, 256>& glyphs, const std::string& fontPath) {
    std::string s = "// The VGA's 8 x 16 character ROM in code page 437 order (made by tools/font_maker).\n";
    s += "// " + Origin(fontPath) + "\n";
    s += "#include \"pc/vga_font.h\"\n\n";
    s += "const uint8_t VgaFont[256][16] = {\n";
    for (size_t code = 0; code < 256; ++code) {
        s += "    {";
        for (size_t row = 0; row < 16; ++row) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "%s0x%02X", row ? ", " : "", glyphs[code][row]);
            s += byte;
        }
        char comment[16];
        std::snprintf(comment, sizeof comment, "},  // %02zXh\n", code);
        s += comment;
    }
    s += "};\n";
    return s;
}
