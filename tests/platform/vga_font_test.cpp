// The VGA's character ROM: made again from Debian's font it is the committed file,
// and a console font's glyphs are picked by their Unicode characters.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include "tools/font_maker/psf_font.h"

namespace {

TEST(VgaFont, FontMakerRemakesTheCommittedFileFromDebiansFont) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFontFile(DefaultFontPath, &bytes)) << "scripts/install-dependencies installs console-data";
    PsfFont font;
    std::array<Glyph, 256> glyphs;
    std::string error;
    ASSERT_TRUE(ReadPsfFont(bytes, &font, &error)) << error;
    ASSERT_TRUE(CodePage437Glyphs(font, &glyphs, &error)) << error;
    std::ifstream committed(VGA_FONT_SOURCE, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(committed)), {});
    EXPECT_EQ(VgaFontSource(glyphs, DefaultFontPath), text) << "font_maker pc/vga_font.cpp makes it again";
}

// A PSF 2 font of three glyphs: 'A' and U+2500 (with a sequence that must not
// count), then U+2588.
std::vector<uint8_t> SmallPsf2() {
    std::vector<uint8_t> b = {0x72, 0xB5, 0x4A, 0x86, 0,  0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                              3,    0,    0,    0,    16, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0};
    for (int g = 0; g < 3; ++g)
        for (int row = 0; row < 16; ++row) b.push_back(static_cast<uint8_t>(g * 16 + row));
    const uint8_t table[] = {0xFF, 'A', 0xE2, 0x94, 0x80, 0xFE, 'x', 'y', 0xFF, 0xE2, 0x96, 0x88, 0xFF};
    b.insert(b.end(), std::begin(table), std::end(table));
    return b;
}

TEST(VgaFont, GlyphsArePickedThroughTheFontsUnicodeTable) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(ReadPsfFont(SmallPsf2(), &font, &error)) << error;
    EXPECT_EQ(font.GlyphOf.at(U'A'), 1u);
    EXPECT_EQ(font.GlyphOf.at(U'\u2500'), 1u);
    EXPECT_EQ(font.GlyphOf.at(U'\u2588'), 2u);
    EXPECT_EQ(font.GlyphOf.count(U'x'), 0u);  // only in a sequence
    std::array<Glyph, 256> glyphs;
    EXPECT_FALSE(CodePage437Glyphs(font, &glyphs, &error));
    EXPECT_NE(error.find(" 00h 01h"), std::string::npos) << error;  // every code it lacks is named
    EXPECT_EQ(error.find(" 41h"), std::string::npos) << error;
    EXPECT_EQ(error.find(" C4h"), std::string::npos) << error;
    EXPECT_EQ(error.find(" DBh"), std::string::npos) << error;
    EXPECT_EQ(glyphs[0xC4][3], 16 + 3);
    EXPECT_EQ(glyphs[0xDB][0], 32);

    std::vector<uint8_t> cut = SmallPsf2();
    cut.resize(32 + 40);
    EXPECT_FALSE(ReadPsfFont(cut, &font, &error));
    EXPECT_FALSE(ReadPsfFont({0x36, 0x04, 0x00, 0x08}, &font, &error));  // 8 rows high
}

}  // namespace
