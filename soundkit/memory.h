// The kit's own memory: blocks of conventional memory from DOS.
#pragma once
#include <cstdint>

// The kit's own memory: blocks of conventional memory taken from DOS, so that a
// full memory gives "Out of conventional memory" as it did on the PC.

// A zeroed block of `bytes` (at most 65520): 0, or ErrorOutOfConventionalMemory
// (also for a size that no DOS block can hold).
uint16_t KitAllocate(uint32_t bytes, void** block);
// Where a block the kit handed out lies in the PC's memory (segment x 16), as a DMA
// controller addresses it.
uint32_t KitPhysicalAddress(const void* block);
// Gives a block back: 0, or ErrorInvalidMemoryBlock for one the kit did not hand out.
uint16_t KitFree(void* block);
