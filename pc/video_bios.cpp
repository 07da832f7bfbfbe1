// The video BIOS: mode set, cursor position and teletype output.
#include "pc/video_bios.h"

#include <cstring>
#include "pc/dos_memory.h"
#include "pc/vga.h"
#include "pc/vga_internal.h"

namespace {

// The BIOS keeps the cursor where the CRTC shows it.
void PlaceCursor(uint16_t cell) {
    VgaWriteCrtc(CrtcCursorHigh, static_cast<uint8_t>(cell >> 8));
    VgaWriteCrtc(CrtcCursorLow, static_cast<uint8_t>(cell));
}

void ScrollUp(uint8_t attribute) {
    uint8_t* page = DosSegment(TextSegment).Base;
    constexpr size_t RowBytes = TextColumns * 2;
    std::memmove(page, page + RowBytes, RowBytes * (TextRows - 1));
    for (size_t i = 0; i < RowBytes; i += 2) {
        page[RowBytes * (TextRows - 1) + i] = ' ';
        page[RowBytes * (TextRows - 1) + i + 1] = attribute;
    }
}

}  // namespace

void SetVideoMode(uint8_t mode) { VgaSetMode(mode == GraphicsMode13h ? GraphicsMode13h : TextMode03h); }

void SetCursorPosition(uint8_t row, uint8_t column) { PlaceCursor(static_cast<uint16_t>(row * TextColumns + column)); }

void WriteTeletype(uint8_t character) {
    VgaCursorState cursor = VgaCursor();
    int row = cursor.Cell / TextColumns;
    int column = cursor.Cell % TextColumns;
    FarPtr page = DosSegment(TextSegment);
    uint16_t offset = static_cast<uint16_t>(cursor.Cell * 2);
    switch (character) {
    case '\r':
        column = 0;
        break;
    case '\n':
        ++row;
        break;
    case '\b':
        if (column > 0) --column;
        break;
    case '\a':
        break;
    default:
        FarByte(page, offset) = character;
        if (++column == TextColumns) {
            column = 0;
            ++row;
        }
    }
    if (row >= TextRows) {
        // The new row takes the attribute of the cell the cursor was in.
        ScrollUp(FarByte(page, static_cast<uint16_t>(offset + 1)));
        row = TextRows - 1;
    }
    PlaceCursor(static_cast<uint16_t>(row * TextColumns + column));
}
