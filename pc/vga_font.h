// The VGA's character ROM: the 8 x 16 glyphs of text mode 3.
#pragma once
#include <cstdint>

// Code page 437 order; rows top first, bit 7 the leftmost dot.
extern const uint8_t VgaFont[256][16];
