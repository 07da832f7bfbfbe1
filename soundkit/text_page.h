// The kit's text-page routines for set-up screens, straight into the page at B800h.
#pragma once
#include <cstdint>

// Columns 1-80, rows 1-25. An attribute is the text-mode byte (high nibble
// background, low nibble foreground); characters are code page 437 codes. Cells
// follow one another along the page, so a run past column 80 goes on in the next
// row.

void TextPutChar(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute);
void TextRepeatChar(uint8_t column, uint8_t row, uint8_t character, uint8_t attribute, uint8_t count);
// The string in `cells` cells: spaces after its end, cut at `cells`.
void TextWriteField(uint8_t column, uint8_t row, const char* text, uint8_t attribute, uint8_t cells);

// A coded string ends at a 0 byte. Its bytes are characters drawn with the current
// attribute, 07h at first; TextSetAttribute makes the next byte the attribute, and
// TextRepeat draws the byte after next as many times as the next byte says. A code
// cut short by the end ends the string.
constexpr uint8_t TextSetAttribute = 0xFF;
constexpr uint8_t TextRepeat = 0x7F;
void TextWriteCoded(uint8_t column, uint8_t row, const uint8_t* coded);

// Spaces of one attribute over columns left-right and rows top-bottom.
void TextFillRect(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom, uint8_t attribute);

void TextSetMode(uint8_t mode);  // through the video BIOS
// Row 26 parks the cursor below the page, out of sight.
void TextMoveCursor(uint8_t column, uint8_t row);
