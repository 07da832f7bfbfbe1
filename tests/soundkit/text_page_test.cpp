// The kit's text-page routines and key read: fields, coded strings, rectangles, the
// cursor, and keys without a character.
#include <gtest/gtest.h>

#include <string>
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "pc/keyboard.h"
#include "pc/vga.h"
#include "soundkit/key_input.h"
#include "soundkit/text_page.h"

namespace {

class TextPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        TextSetMode(3);
    }
    // Row 1-25 from column 1: each cell as its character, then its attribute's two
    // hex digits ("A1F" is 'A' in 1Fh), for `count` cells.
    static std::string Cells(int column, int row, int count) {
        std::string s;
        const uint8_t* page = VgaTextPage();
        for (int i = 0; i < count; ++i) {
            int cell = (row - 1) * 80 + column - 1 + i;
            char attribute[3];
            std::snprintf(attribute, sizeof attribute, "%02X", page[cell * 2 + 1]);
            s += static_cast<char>(page[cell * 2]);
            s += attribute;
        }
        return s;
    }
};

TEST_F(TextPageTest, AFieldIsFilledWithSpacesAfterTheTextAndCutAtItsWidth) {
    TextWriteField(10, 3, "abc", 0x1F, 5);
    EXPECT_EQ(Cells(9, 3, 7), " 07a1Fb1Fc1F 1F 1F 07");
    TextWriteField(10, 4, "abcdefgh", 0x2E, 4);
    EXPECT_EQ(Cells(10, 4, 5), "a2Eb2Ec2Ed2E 07");
    TextWriteField(10, 5, "", 0x70, 2);
    EXPECT_EQ(Cells(10, 5, 3), " 70 70 07");
}

TEST_F(TextPageTest, ACodedStringSetsAttributesAndRepeatsCharacters) {
    struct Case {
        std::vector<uint8_t> Coded;  // without its end
        std::string Cells;
    } cases[] = {
        {{'a', 'b'}, "a07b07 07"},  // 07h until told otherwise
        {{0xFF, 0x1F, 'a', 0xFF, 0x4E, 'b'}, "a1Fb4E 07"},
        {{0x7F, 3, 0xC4, 'x'},
         "\xC4"
         "07\xC4"
         "07\xC4"
         "07x07 07"},  // three of the byte after next
        {{0xFF, 0x30, 0x7F, 2, 0xFF},
         "\xFF"
         "30\xFF"
         "30 07"},                // that byte is taken as it is
        {{'a', 0xFF}, "a07 07"},  // codes cut short end the string
        {{'a', 0x7F, 5}, "a07 07"},
    };
    for (const Case& c : cases) {
        TextSetMode(3);
        std::vector<uint8_t> coded = c.Coded;
        coded.push_back(0);
        TextWriteCoded(20, 7, coded.data());
        EXPECT_EQ(Cells(20, 7, static_cast<int>(c.Cells.size() / 3)), c.Cells) << testing::PrintToString(c.Coded);
    }
    const uint8_t attributeOnly[] = {0xFF, 0x1F, 0};
    const uint8_t fresh[] = {'c', 0};  // each string starts from 07h again
    TextWriteCoded(20, 8, attributeOnly);
    TextWriteCoded(20, 8, fresh);
    EXPECT_EQ(Cells(20, 8, 1), "c07");
}

TEST_F(TextPageTest, PutRepeatAndRectangleGoCellAfterCellAlongThePage) {
    TextPutChar(80, 1, 0xDB, 0x78);
    TextRepeatChar(79, 2, 0xDC, 0x1F, 3);  // runs on into row 3
    EXPECT_EQ(Cells(80, 1, 1),
              "\xDB"
              "78");
    EXPECT_EQ(Cells(79, 2, 3),
              "\xDC"
              "1F\xDC"
              "1F\xDC"
              "1F");
    EXPECT_EQ(Cells(1, 3, 1),
              "\xDC"
              "1F");
    TextFillRect(2, 10, 4, 11, 0x30);
    EXPECT_EQ(Cells(1, 10, 5), " 07 30 30 30 07");
    EXPECT_EQ(Cells(1, 11, 5), " 07 30 30 30 07");
    EXPECT_EQ(Cells(1, 12, 5), " 07 07 07 07 07");
    // Outside the page the offsets wrap inside its segment, as 16-bit offsets do, so
    // no position reaches memory the page does not own.
    TextRepeatChar(0, 0, 'x', 0x07, 255);
    TextWriteField(255, 255, "far", 0x07, 255);
    EXPECT_EQ(Cells(1, 1, 1), "x07");
}

TEST_F(TextPageTest, TheCursorMovesToACellOrParksBelowThePage) {
    TextMoveCursor(15, 13);
    EXPECT_EQ(VgaCursor().Cell, 12 * 80 + 14);
    TextMoveCursor(1, 26);
    EXPECT_EQ(VgaCursor().Cell, 25 * 80);
}

TEST_F(TextPageTest, KeysWithoutACharacterReadAs256PlusTheirScanCode) {
    for (uint8_t code : {0x48, 0x1E, 0x50, 0x1C, 0x01, 0x0E, 0x3B}) {
        KeyboardEvent(code);
        KeyboardEvent(code | 0x80);
    }
    EXPECT_EQ(KeyRead(), KeyUp);
    EXPECT_EQ(KeyRead(), 'a');
    EXPECT_EQ(KeyRead(), KeyDown);
    EXPECT_EQ(KeyRead(), KeyEnter);
    EXPECT_EQ(KeyRead(), KeyEsc);
    EXPECT_EQ(KeyRead(), KeyBackspace);
    EXPECT_EQ(KeyRead(), 256 + 0x3B);
}

}  // namespace
