// One block's inverse transform into grey levels, and the range limit that clamps them.
#pragma once
#include <cstdint>

// 40 zeros, 0..255, 40 times 255: the level shift of 128 and the clamp in one lookup.
constexpr uint16_t RangeLimitMargin = 40;
constexpr uint16_t RangeLimitSize = RangeLimitMargin + 256 + RangeLimitMargin;
extern uint8_t RangeLimit[RangeLimitSize];
void BuildRangeLimit();
// Grey level of a shifted value i; beyond the table's ends, its end values.
uint8_t RangeLimited(int16_t i);

// The coefficient block through the current quantisation table into 64 pixels at the
// block offset, in 16-bit fixed point; the block offset moves on by 64.
void InverseDct();
// A block with only its DC value: 64 copies of one grey level.
void FillDcOnlyBlock();
