#pragma once
#include <cstdint>

// The two video modes the system uses.
constexpr uint8_t GraphicsMode13h = 0x13;  // 320 x 200, 256 colours, video memory at A000h
constexpr uint8_t TextMode03h = 0x03;      // 80 x 25 colour text, the page at B800h

// INT 10h function 00h. 13h: 320 x 200 x 256, video memory cleared to 0, picture
// shown. 03h: the 80 x 25 colour text page.
void SetVideoMode(uint8_t mode);
