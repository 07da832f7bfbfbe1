// Text mode 3 on the emulated monitor: the page drawn as a VGA draws it, the cursor
// through the CRTC and the BIOS, DOS's output on the page, the page read as text.
#include <gtest/gtest.h>

#include <string>
#include "pc/dos_memory.h"
#include "pc/dos_output.h"
#include "pc/pc_reset.h"
#include "host/monitor_picture.h"
#include "pc/ports.h"
#include "pc/vga.h"
#include "pc/vga_font.h"
#include "pc/video_bios.h"

namespace {

class TextModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        SetVideoMode(3);
    }
    static void Put(int row, int column, uint8_t character, uint8_t attribute) {
        uint8_t* page = DosSegment(TextSegment).Base;
        page[(row * 80 + column) * 2] = character;
        page[(row * 80 + column) * 2 + 1] = attribute;
    }
    // The dots of one cell line, 9 characters: '#' foreground, '.' background, '?'
    // anything else.
    static std::string Dots(const MonitorPicture& p, int row, int column, int line, uint8_t foreground,
                            uint8_t background) {
        std::string dots;
        for (int x = 0; x < 9; ++x) {
            uint8_t v = p.Pixels[(row * 16 + line) * p.Width + column * 9 + x];
            dots += v == foreground ? '#' : v == background ? '.' : '?';
        }
        return dots;
    }
    static std::string Glyph(uint8_t character, int line) {
        std::string dots;
        for (int x = 0; x < 8; ++x) dots += VgaFont[character][line] & (0x80 >> x) ? '#' : '.';
        return dots;
    }
};

TEST_F(TextModeTest, CellsAreNineBySixteenDotsInTheirAttributesColours) {
    Put(3, 5, 'A', 0x1E);   // yellow on blue
    Put(3, 6, 0xC4, 0x4F);  // a line: its ninth column joins the next cell
    Put(3, 7, 0xB3, 0x4F);  // outside C0h-DFh: the ninth column is background
    Put(3, 8, 0xDB, 0x8F);  // bit 7 is blink: background 0, not 8
    MonitorPicture p = MonitorPictureAt(0);
    ASSERT_EQ(p.Width, 720);
    ASSERT_EQ(p.Height, 400);
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(Dots(p, 3, 5, line, 0x0E, 0x01), Glyph('A', line) + ".") << line;
        std::string c4 = Glyph(0xC4, line);
        EXPECT_EQ(Dots(p, 3, 6, line, 0x0F, 0x04), c4 + c4.back()) << line;
        EXPECT_EQ(Dots(p, 3, 7, line, 0x0F, 0x04), Glyph(0xB3, line) + ".") << line;
        EXPECT_EQ(Dots(p, 3, 8, line, 0x0F, 0x00), "#########") << line;
    }
    EXPECT_EQ(Dots(p, 3, 6, 7, 0x0F, 0x04), "#########");  // the line is whole
}

TEST_F(TextModeTest, BlinkingCharactersShowHalfOfEveryThirtyTwoFrames) {
    Put(0, 0, 0xDB, 0x9E);
    for (int64_t frame : {0, 15, 32, 47})
        EXPECT_EQ(Dots(MonitorPictureAt(frame), 0, 0, 8, 0x0E, 0x01), "#########") << frame;
    for (int64_t frame : {16, 31, 48})
        EXPECT_EQ(Dots(MonitorPictureAt(frame), 0, 0, 8, 0x0E, 0x01), ".........") << frame;
}

TEST_F(TextModeTest, TheCursorBlinksOnLinesThirteenAndFourteenOfItsCell) {
    Put(12, 40, ' ', 0x3E);
    SetCursorPosition(12, 40);
    MonitorPicture on = MonitorPictureAt(3);
    for (int line = 0; line < 16; ++line)
        EXPECT_EQ(Dots(on, 12, 40, line, 0x0E, 0x03), line == 13 || line == 14 ? "#########" : ".........") << line;
    EXPECT_EQ(Dots(MonitorPictureAt(8), 12, 40, 13, 0x0E, 0x03), ".........");  // 8 frames on, 8 off
    EXPECT_EQ(Dots(MonitorPictureAt(16), 12, 40, 13, 0x0E, 0x03), "#########");
}

// A page left as it is is not drawn again: only a write, the cursor's blink edges and
// the blink phase of a blinking cell change its picture.
TEST_F(TextModeTest, ThePictureChangesOnlyWithWhatItShows) {
    SetCursorPosition(5, 5);
    struct Step {
        const char* What;
        void (*Do)();
        int64_t Frame;
        bool Changed;
    };
    const Step steps[] = {
        {"the first picture", [] {}, 0, true},
        {"the same frame again", [] {}, 0, false},
        {"the cursor still on", [] {}, 7, false},
        {"the cursor's off edge", [] {}, 8, true},
        {"the cursor still off", [] {}, 15, false},
        {"a cell written", [] { Put(0, 0, 'A', 0x07); }, 15, true},
        {"the same character written again", [] { Put(0, 0, 'A', 0x07); }, 15, false},
        {"the cursor moved while off", [] { SetCursorPosition(6, 6); }, 15, false},
        {"the cursor's on edge, in its new cell", [] {}, 16, true},
        {"the blink phase, with no cell blinking", [] {}, 32, false},
        {"a blinking cell", [] { Put(1, 1, 'B', 0x87); }, 32, true},
        {"the cursor's off edge", [] {}, 40, true},
        {"the blink's off edge", [] {}, 56, true},
        {"the picture in mode 13h", [] { SetVideoMode(0x13); }, 56, true},
        {"the text page after it", [] { SetVideoMode(3); }, 56, true},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(MonitorPictureAt(step.Frame).Changed, step.Changed) << step.What;
    }
    // What was not drawn again is what a drawing would give.
    Put(0, 0, 'A', 0x8E);
    MonitorPicture p = MonitorPictureAt(57);
    EXPECT_FALSE(MonitorPictureAt(57).Changed);
    for (int line = 0; line < 16; ++line) EXPECT_EQ(Dots(p, 0, 0, line, 0x00, 0x00), "#########") << line;
}

// The next change a page left as it is will have: its picture stays the same up to
// that frame and changes there, or never changes while nothing on it blinks.
TEST_F(TextModeTest, ThePictureNextChangesAtItsNextBlinkEdge) {
    struct Step {
        const char* What;
        void (*Do)();
        int64_t Frame;
        int64_t Next;
    };
    const Step steps[] = {
        {"the cursor on the page", [] { SetCursorPosition(5, 5); }, 0, 8},
        {"the cursor from its off edge", [] {}, 8, 16},
        {"the cursor a frame before its edge", [] {}, 23, 24},
        {"the cursor parked below the page", [] { SetCursorPosition(25, 0); }, 3, -1},
        {"a blinking cell", [] { Put(1, 1, 'B', 0x87); }, 3, 16},
        {"a blinking cell from its edge", [] {}, 16, 32},
        {"a blinking cell and the cursor", [] { SetCursorPosition(5, 5); }, 17, 24},
        {"a blinking cell and the cursor off at the CRTC",
         [] {
             WritePort(0x3D4, 0x0A);
             WritePort(0x3D5, 0x2D);
         },
         17, 32},
        {"mode 13h", [] { SetVideoMode(0x13); }, 3, -1},
    };
    for (const Step& step : steps) {
        step.Do();
        EXPECT_EQ(MonitorPictureNextChange(step.Frame), step.Next) << step.What;
        if (VgaMode() == GraphicsMode13h) continue;  // video memory is not watched
        MonitorPictureAt(step.Frame);
        int64_t last = step.Next < 0 ? step.Frame + 64 : step.Next - 1;
        for (int64_t frame = step.Frame + 1; frame <= last; ++frame) {
            ASSERT_FALSE(MonitorPictureAt(frame).Changed) << step.What << ", frame " << frame;
        }
        if (step.Next >= 0) {
            EXPECT_TRUE(MonitorPictureAt(step.Next).Changed) << step.What;
        }
    }
}

TEST_F(TextModeTest, TheCursorFollowsTheCrtcAndLeavesThePageBelowTheLastRow) {
    WritePort(0x3D4, 0x0E);
    WritePort(0x3D5, 0x01);
    WritePort(0x3D4, 0x0F);
    WritePort(0x3D5, 0x23);
    EXPECT_EQ(VgaCursor().Cell, 0x123);
    WritePort(0x3D4, 0x0E);
    EXPECT_EQ(ReadPort(0x3D5), 0x01);

    SetCursorPosition(2, 7);
    EXPECT_EQ(VgaCursor().Cell, 2 * 80 + 7);
    WritePort(0x3D4, 0x0A);
    WritePort(0x3D5, 0x2D);  // bit 5: cursor off
    EXPECT_FALSE(VgaCursor().Enabled);
    EXPECT_EQ(Dots(MonitorPictureAt(0), 2, 7, 13, 0x07, 0x00), ".........");

    SetVideoMode(3);  // the mode set brings it back, in the top left cell
    EXPECT_TRUE(VgaCursor().Enabled);
    EXPECT_EQ(VgaCursor().Cell, 0);
    SetCursorPosition(25, 0);  // parked: no cell of the page shows it
    MonitorPicture parked = MonitorPictureAt(0);
    for (int i = 0; i < 720 * 400; ++i) ASSERT_EQ(parked.Pixels[i], 0) << i;
}

TEST_F(TextModeTest, DosOutputAppearsAtTheCursorAndScrollsThePage) {
    SetCursorPosition(24, 0);
    Put(0, 0, 'X', 0x07);
    testing::internal::CaptureStdout();
    DosWriteString("Out of conventional memory\nnext");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Out of conventional memory\nnext");
    std::string text = MonitorText();
    EXPECT_EQ(text.substr(23 * 81, 81), "Out of conventional memory" + std::string(54, ' ') + "\n");
    EXPECT_EQ(text.substr(24 * 81, 81), "next" + std::string(76, ' ') + "\n");
    EXPECT_EQ(text[0], ' ');  // the row of the X scrolled away
    EXPECT_EQ(VgaCursor().Cell, 24 * 80 + 4);

    SetVideoMode(0x13);  // the graphics picture has no text page to write on
    testing::internal::CaptureStdout();
    DosWriteString("still on stdout\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still on stdout\n");
    EXPECT_EQ(MonitorText(), text);
}

TEST_F(TextModeTest, ThePageReadsAsTextInUnicode) {
    const uint8_t row[] = {0xDA, 0xC4, 0xBF, 0xB3, 0xDB, 0xDC, 0xDF, 0x00, 0x01, 0x7F, 0x82, 'h', 0xE1};
    for (int i = 0; i < 13; ++i) Put(1, i, row[i], 0x70);
    std::string text = MonitorText();
    std::string second = "┌─┐│█▄▀ ☺⌂éhß" + std::string(67, ' ') + "\n";
    EXPECT_EQ(text.substr(0, 81), std::string(80, ' ') + "\n");
    EXPECT_EQ(text.substr(81, second.size()), second);
    EXPECT_EQ(text.size(), 24u * 81u + second.size());
}

}  // namespace
