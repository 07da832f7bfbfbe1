// The kit's text-page routines for set-up screens, straight into the page at B800h.
#include "soundkit/text_page.h"

#include "pc/dos_memory.h"
#include "pc/video_bios.h"

namespace {

constexpr uint8_t StartAttribute = 0x07;

uint16_t CellAt(uint8_t column, uint8_t row) { return static_cast<uint16_t>((row - 1) * 80 + (column - 1)); }

// Offsets wrap inside the page's segment, so no position reaches outside it.
void Put(uint16_t cell, uint8_t character, uint8_t attribute) {
    FarPtr page = DosSegment(TextSegment);
    FarByte(page, static_cast<uint16_t>(cell * 2)) = character;
    FarByte(page, static_cast<uint16_t>(cell * 2 + 1)) = attribute;
}

}  // namespace

void TextPutChar(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute) {
    Put(CellAt(column, row), character, attribute);
}

void TextRepeatChar(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute, uint8_t count) {
    uint16_t cell = CellAt(column, row);
    for (uint8_t i = 0; i < count; ++i) Put(static_cast<uint16_t>(cell + i), character, attribute);
}

void TextWriteField(uint8_t column, uint8_t row, const char* text, uint8_t attribute, uint8_t cells) {
    uint16_t cell = CellAt(column, row);
    uint8_t i = 0;
    for (; i < cells && text[i] != '\0'; ++i)
        Put(static_cast<uint16_t>(cell + i), static_cast<uint8_t>(text[i]), attribute);
    for (; i < cells; ++i) Put(static_cast<uint16_t>(cell + i), ' ', attribute);
}

void TextWriteCoded(uint8_t column, uint8_t row, const uint8_t* coded) {
    uint16_t cell = CellAt(column, row);
    uint8_t attribute = StartAttribute;
    for (const uint8_t* c = coded; *c; ++c) {
        if (*c == TextSetAttribute) {
            if (!c[1]) return;
            attribute = *++c;
        } else if (*c == TextRepeat) {
            if (!c[1] || !c[2]) return;
            uint8_t count = c[1];
            for (uint8_t i = 0; i < count; ++i) Put(cell++, c[2], attribute);
            c += 2;
        } else {
            Put(cell++, *c, attribute);
        }
    }
}

void TextFillRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute) {
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column)
            Put(CellAt(static_cast<uint8_t>(column), static_cast<uint8_t>(row)), ' ', attribute);
}

void TextSetMode(uint8_t mode) { SetVideoMode(mode); }

void TextMoveCursor(uint8_t column, uint8_t row) {
    SetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}
