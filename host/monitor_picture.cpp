// What the monitor shows at a moment, as the host backends draw and capture it.
#include "host/monitor_picture.h"

#include <cstring>

#include "pc/code_page_437.h"
#include "pc/vga.h"
#include "pc/vga_font.h"

namespace {

constexpr int TextWidth = TextColumns * TextCellWidth;
constexpr int TextHeight = TextRows * TextCellHeight;
uint8_t TextPicture[TextWidth * TextHeight];

constexpr int64_t CursorBlinkFrames = 16;
constexpr int64_t CharacterBlinkFrames = 32;
constexpr int TextCells = TextColumns * TextRows;

// What the text picture is drawn from, with what does not show left out (the cursor
// while hidden, the blink phase while no cell blinks): equal inputs, equal pictures.
// Compared as bytes: no padding.
struct TextInputs {
    uint8_t Cells[TextCells * 2];
    uint16_t CursorCell;
    uint8_t CursorFirst, CursorLast;
    bool CursorShown;
    bool BlinkShown;
};
static_assert(sizeof(TextInputs) == TextCells * 2 + 6);
TextInputs Drawn;
bool DrawnValid = false;
bool LastWasText = false;  // the call before returned the text picture

bool LineGraphics(uint8_t character) { return character >= 0xC0 && character <= 0xDF; }

void DrawCell(int row, int column, uint8_t character, uint8_t attribute, bool blinkShown, int cursorFirst,
              int cursorLast) {
    uint8_t foreground = attribute & 0x0F;
    uint8_t background = attribute >> 4 & 0x07;
    if ((attribute & 0x80) && !blinkShown) foreground = background;
    for (int line = 0; line < TextCellHeight; ++line) {
        uint8_t* out = TextPicture + (row * TextCellHeight + line) * TextWidth + column * TextCellWidth;
        uint16_t dots = static_cast<uint16_t>(VgaFont[character][line] << 1);
        if (LineGraphics(character)) dots = static_cast<uint16_t>(dots | (dots >> 1 & 1));
        if (line >= cursorFirst && line <= cursorLast) dots = 0x1FF;
        for (int x = 0; x < TextCellWidth; ++x) out[x] = dots & (0x100 >> x) ? foreground : background;
    }
}

// The cursor shows in a cell of the page in the on half of its blink.
bool CursorOnPage(const VgaCursorState& cursor) {
    return cursor.Enabled && cursor.Cell < TextCells && cursor.FirstLine <= cursor.LastLine &&
           cursor.FirstLine < TextCellHeight;
}

bool AnyCellBlinks(const uint8_t* cells) {
    for (int cell = 0; cell < TextCells; ++cell)
        if (cells[cell * 2 + 1] & 0x80) return true;
    return false;
}

TextInputs TextInputsAt(int64_t frame) {
    TextInputs in{};
    std::memcpy(in.Cells, VgaTextPage(), sizeof in.Cells);
    VgaCursorState cursor = VgaCursor();
    if (CursorOnPage(cursor) && frame % CursorBlinkFrames < CursorBlinkFrames / 2) {
        in.CursorShown = true;
        in.CursorCell = cursor.Cell;
        in.CursorFirst = cursor.FirstLine;
        in.CursorLast = cursor.LastLine < TextCellHeight ? cursor.LastLine : TextCellHeight - 1;
    }
    in.BlinkShown = !AnyCellBlinks(in.Cells) || frame % CharacterBlinkFrames < CharacterBlinkFrames / 2;
    return in;
}

void DrawTextPage(const TextInputs& in) {
    for (int row = 0; row < TextRows; ++row)
        for (int column = 0; column < TextColumns; ++column) {
            int cell = row * TextColumns + column;
            bool cursorHere = in.CursorShown && cell == in.CursorCell;
            DrawCell(row, column, in.Cells[cell * 2], in.Cells[cell * 2 + 1], in.BlinkShown,
                     cursorHere ? in.CursorFirst : 1, cursorHere ? in.CursorLast : 0);
        }
}

}  // namespace

MonitorPicture MonitorPictureAt(int64_t frame) {
    if (VgaMode() == GraphicsMode13h) {
        LastWasText = false;
        return {VgaWidth, VgaHeight, VgaVideoMemory(), true};
    }
    TextInputs in = TextInputsAt(frame);
    bool same = DrawnValid && std::memcmp(&in, &Drawn, sizeof in) == 0;
    if (!same) {
        DrawTextPage(in);
        Drawn = in;
        DrawnValid = true;
    }
    bool changed = !same || !LastWasText;
    LastWasText = true;
    return {TextWidth, TextHeight, TextPicture, changed};
}

int64_t MonitorPictureNextChange(int64_t frame) {
    if (VgaMode() == GraphicsMode13h) return -1;
    // Both blinks turn at whole halves of their periods; the cursor's halves divide the characters'.
    int64_t half = CursorOnPage(VgaCursor())      ? CursorBlinkFrames / 2
                   : AnyCellBlinks(VgaTextPage()) ? CharacterBlinkFrames / 2
                                                  : 0;
    return half ? (frame / half + 1) * half : -1;
}

void MonitorPaletteRgb(uint8_t rgb[256 * 3]) {
    const VgaDacEntry* dac = VgaDac();
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = VgaTo8Bit(dac[i].Red);
        rgb[i * 3 + 1] = VgaTo8Bit(dac[i].Green);
        rgb[i * 3 + 2] = VgaTo8Bit(dac[i].Blue);
    }
}

void MonitorPictureRgb(const MonitorPicture& picture, std::vector<uint8_t>* rgb) {
    uint8_t palette[256 * 3];
    MonitorPaletteRgb(palette);
    size_t count = static_cast<size_t>(picture.Width) * static_cast<size_t>(picture.Height);
    rgb->resize(count * 3);
    uint8_t* out = rgb->data();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* colour = palette + picture.Pixels[i] * 3;
        out[i * 3] = colour[0];
        out[i * 3 + 1] = colour[1];
        out[i * 3 + 2] = colour[2];
    }
}

bool MonitorFrameIsNewest(int64_t frame) { return frame + 1 >= VgaFramesBegunBy(ClockNow()); }

bool MonitorScanOutIsNewest(int64_t frame) { return frame + 1 >= VgaScanOutsBegunBy(ClockNow()); }

std::string MonitorText() {
    const uint8_t* page = VgaTextPage();
    std::string text;
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column)
            CodePage437AppendUtf8(&text, page[(row * TextColumns + column) * 2]);
        text += '\n';
    }
    return text;
}
