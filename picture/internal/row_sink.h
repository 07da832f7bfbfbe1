// Where decoded rows go: the target's row addresses and the 64 KB buffer of one block row.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// Where row r of the target picture begins.
using RowAddressFunction = FarPtr (*)(uint16_t row);
extern RowAddressFunction RowAddressHook;

FarPtr RowAddress(uint16_t row);

// One row of decoded 8x8 blocks: block m at bytes 64m .. 64m + 63, row after row.
// 64 KB from DOS; indices wrap inside it.
extern FarPtr BlockRowBuffer;
// Blocks it holds: a picture at most 8192 pixels wide.
constexpr uint16_t BlockRowBlocks = 1024;
