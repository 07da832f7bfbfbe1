#pragma once
#include <cstdint>

// INT 10h function 00h. 13h: 320 x 200 x 256, video memory cleared to 0, picture
// shown. 03h: the 80 x 25 colour text page.
void SetVideoMode(uint8_t mode);
