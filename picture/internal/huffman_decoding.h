// The coded data read back: bits, Huffman symbols, a block's coefficients, restarts.
#pragma once
#include <cstdint>
#include "picture/internal/decoding_tables.h"

// Bits of the entropy-coded data, most significant first, through the scan window.
void FetchScanByte();
uint8_t ReadRawScanByte();
unsigned NextBit();

uint8_t DecodeSymbol(const HuffTree& tree);
// s bits (1..16) as a signed difference.
int16_t ReceiveExtend(uint16_t s);

// One block into the coefficient block, or DC-only when its first AC symbol ends it.
void DecodeBlock(const HuffTree& dcTree, const HuffTree& acTree);

void ResetScanState();
void ProcessRestart();
