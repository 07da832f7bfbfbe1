// What the monitor shows at a moment, as the host backends draw and capture it.
#include "host/monitor_picture.h"

#include "pc/code_page_437.h"
#include "pc/vga.h"
#include "pc/vga_font.h"

namespace {

constexpr int TextWidth = TextColumns * TextCellWidth;
constexpr int TextHeight = TextRows * TextCellHeight;
uint8_t TextPicture[TextWidth * TextHeight];

constexpr int64_t CursorBlinkFrames = 16;
constexpr int64_t CharacterBlinkFrames = 32;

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

void DrawTextPage(int64_t frame) {
    const uint8_t* page = VgaTextPage();
    VgaCursorState cursor = VgaCursor();
    bool cursorShown = cursor.Enabled && frame % CursorBlinkFrames < CursorBlinkFrames / 2;
    bool blinkShown = frame % CharacterBlinkFrames < CharacterBlinkFrames / 2;
    for (int row = 0; row < TextRows; ++row)
        for (int column = 0; column < TextColumns; ++column) {
            int cell = row * TextColumns + column;
            bool cursorHere = cursorShown && cell == cursor.Cell;
            DrawCell(row, column, page[cell * 2], page[cell * 2 + 1], blinkShown, cursorHere ? cursor.FirstLine : 1,
                     cursorHere ? cursor.LastLine : 0);
        }
}

}  // namespace

MonitorPicture MonitorPictureAt(int64_t frame) {
    if (VgaMode() == GraphicsMode13h) return {VgaWidth, VgaHeight, VgaVideoMemory()};
    DrawTextPage(frame);
    return {TextWidth, TextHeight, TextPicture};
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
