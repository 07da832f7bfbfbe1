// Conventional memory from DOS in paragraphs, and segments as far references.
#pragma once
#include <cstdint>
#include "pc/far_pointer.h"

// Conventional memory handed out by DOS in 16-byte paragraphs from a fixed pool
// (its size is a host setting, so that refusals can be provoked).

// INT 21h function 48h: true and the block's segment, or false when DOS refuses.
bool DosAllocate(uint16_t paragraphs, uint16_t* segment);
// INT 21h function 49h.
void DosFree(uint16_t segment);
// Paragraphs still free in the largest block.
uint16_t DosLargestFree();

// The first allocation DOS refused since the reset: what was asked and what the
// largest free block held then, in paragraphs. false when none was refused.
struct DosRefusal {
    uint32_t Asked, LargestFree;
};
bool DosFirstRefusal(DosRefusal* refusal);

// segment:0 as a far reference. Valid for pool blocks, A000h (video memory) and
// B800h (the text page).
FarPtr DosSegment(uint16_t segment);

constexpr uint16_t VideoSegment = 0xA000;
constexpr uint16_t TextSegment = 0xB800;

// The byte at a physical address (segment x 16 + offset), as a DMA controller reads
// memory: nullptr where nothing is mapped.
const uint8_t* DosMemoryAt(uint32_t linear);
// `bytes` bytes from `linear` on, where all of them lie in one mapped stretch; else nullptr.
const uint8_t* DosMemorySpan(uint32_t linear, uint32_t bytes);

// Host side: sets the pool size in KB (from the host settings) and empties it.
void DosMemoryReset(uint32_t kilobytes);
