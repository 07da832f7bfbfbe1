// Kit blocks from DOS memory, each led by a paragraph with its segment and a mark checked on free.
#include "soundkit/memory.h"

#include <cstring>
#include "pc/dos_memory.h"
#include "soundkit/error_codes.h"

namespace {

// Each block starts with a paragraph of its own: its DOS segment and a mark.
constexpr uint8_t Mark[2] = {'M', 'K'};
constexpr uint32_t MaxBytes = 65520;

}  // namespace

uint16_t KitAllocate(uint32_t bytes, void** block) {
    *block = nullptr;
    if (bytes > MaxBytes) return ErrorOutOfConventionalMemory;
    uint16_t paragraphs = static_cast<uint16_t>((bytes + 15) / 16 + 1);
    uint16_t segment;
    if (!DosAllocate(paragraphs, &segment)) return ErrorOutOfConventionalMemory;
    uint8_t* base = DosSegment(segment).Base;
    std::memset(base, 0, static_cast<size_t>(paragraphs) * 16);
    base[0] = static_cast<uint8_t>(segment);
    base[1] = static_cast<uint8_t>(segment >> 8);
    base[2] = Mark[0];
    base[3] = Mark[1];
    *block = base + 16;
    return 0;
}

uint32_t KitPhysicalAddress(const void* block) {
    const uint8_t* base = static_cast<const uint8_t*>(block) - 16;
    return (static_cast<uint32_t>(base[0] | base[1] << 8) + 1) * 16;
}

uint16_t KitFree(void* block) {
    if (!block) return ErrorInvalidMemoryBlock;
    uint8_t* base = static_cast<uint8_t*>(block) - 16;
    if (base[2] != Mark[0] || base[3] != Mark[1]) return ErrorInvalidMemoryBlock;
    uint16_t segment = static_cast<uint16_t>(base[0] | base[1] << 8);
    if (DosSegment(segment).Base != base) return ErrorInvalidMemoryBlock;
    base[2] = base[3] = 0;
    DosFree(segment);
    return 0;
}
