// The two video modes the system uses, and the BIOS call that sets them.
#pragma once
#include <cstdint>

// The two video modes the system uses.
constexpr uint8_t GraphicsMode13h = 0x13;  // 320 x 200, 256 colours, video memory at A000h
constexpr uint8_t TextMode03h = 0x03;      // 80 x 25 colour text, the page at B800h

// INT 10h function 00h. 13h: 320 x 200 x 256, video memory cleared to 0, picture
// shown. 03h: the 80 x 25 colour text page, cleared to spaces in 07h, the cursor
// in the top left cell.
void SetVideoMode(uint8_t mode);

// INT 10h function 02h: the cursor to a cell of the text page, 0-based. A row below
// the page (25) takes it off the screen.
void SetCursorPosition(uint8_t row, uint8_t column);

// INT 10h function 0Eh in text mode: the character at the cursor (the cell keeps its
// attribute) and the cursor one on. 0Dh returns to column 0, 0Ah goes down a row,
// 08h back a column, 07h is the bell (silent here); below the last row the page
// scrolls up.
void WriteTeletype(uint8_t character);
