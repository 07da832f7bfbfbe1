// The paragraph pool DOS hands out, with video memory and the text page mapped beside it.
#include "pc/dos_memory.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The pool starts above the program's own block; its size is a host setting.
constexpr uint16_t PoolFirstSegment = 0x2000;
constexpr uint32_t MaxPoolKilobytes = (VideoSegment - PoolFirstSegment) / 64;

struct Block {
    uint16_t Segment;
    uint32_t Paragraphs;
    bool Used;
};

std::vector<uint8_t> Pool;  // pool bytes plus 64 KB, so a wrapped offset stays inside
std::vector<Block> Blocks;
uint8_t VideoMemory[65536];
uint8_t TextMemory[65536];
bool Refused = false;
DosRefusal FirstRefusal{0, 0};

}  // namespace

void DosMemoryReset(uint32_t kilobytes) {
    if (kilobytes > MaxPoolKilobytes) kilobytes = MaxPoolKilobytes;
    Pool.assign(kilobytes * 1024 + 65536, 0);
    Blocks.clear();
    Refused = false;
    if (kilobytes > 0) Blocks.push_back({PoolFirstSegment, kilobytes * 64, false});
}

bool DosAllocate(uint16_t paragraphs, uint16_t* segment) {
    for (size_t i = 0; i < Blocks.size(); ++i) {
        Block& b = Blocks[i];
        if (b.Used || b.Paragraphs < paragraphs) continue;
        if (b.Paragraphs > paragraphs) {
            Block rest{static_cast<uint16_t>(b.Segment + paragraphs), b.Paragraphs - paragraphs, false};
            b.Paragraphs = paragraphs;
            Blocks.insert(Blocks.begin() + static_cast<long>(i) + 1, rest);
        }
        Blocks[i].Used = true;
        *segment = Blocks[i].Segment;
        return true;
    }
    if (!Refused) FirstRefusal = {paragraphs, DosLargestFree()};
    Refused = true;
    return false;
}

bool DosFirstRefusal(DosRefusal* refusal) {
    if (Refused) *refusal = FirstRefusal;
    return Refused;
}

void DosFree(uint16_t segment) {
    for (size_t i = 0; i < Blocks.size(); ++i) {
        if (Blocks[i].Segment != segment || !Blocks[i].Used) continue;
        Blocks[i].Used = false;
        if (i + 1 < Blocks.size() && !Blocks[i + 1].Used) {
            Blocks[i].Paragraphs += Blocks[i + 1].Paragraphs;
            Blocks.erase(Blocks.begin() + static_cast<long>(i) + 1);
        }
        if (i > 0 && !Blocks[i - 1].Used) {
            Blocks[i - 1].Paragraphs += Blocks[i].Paragraphs;
            Blocks.erase(Blocks.begin() + static_cast<long>(i));
        }
        return;
    }
}

uint16_t DosLargestFree() {
    uint32_t largest = 0;
    for (const Block& b : Blocks)
        if (!b.Used && b.Paragraphs > largest) largest = b.Paragraphs;
    return static_cast<uint16_t>(largest > 0xFFFF ? 0xFFFF : largest);
}

const uint8_t* DosMemoryAt(uint32_t linear) { return DosMemorySpan(linear, 1); }

const uint8_t* DosMemorySpan(uint32_t linear, uint32_t bytes) {
    constexpr uint32_t PoolStart = static_cast<uint32_t>(PoolFirstSegment) * 16;
    const auto inside = [&](uint32_t start, uint64_t size) {
        return linear >= start && bytes <= size && linear - start <= size - bytes;
    };
    // The pool first: it holds what cards read.
    if (Pool.size() > 65536 && inside(PoolStart, Pool.size() - 65536)) return &Pool[linear - PoolStart];
    if (inside(VideoSegment * 16u, sizeof VideoMemory)) return &VideoMemory[linear - VideoSegment * 16u];
    if (inside(TextSegment * 16u, sizeof TextMemory)) return &TextMemory[linear - TextSegment * 16u];
    return nullptr;
}

FarPtr DosSegment(uint16_t segment) {
    if (segment == VideoSegment) return {VideoMemory, 0};
    if (segment == TextSegment) return {TextMemory, 0};
    uint32_t poolParagraphs = Pool.size() > 65536 ? static_cast<uint32_t>((Pool.size() - 65536) / 16) : 0;
    if (segment >= PoolFirstSegment && segment < PoolFirstSegment + poolParagraphs)
        return {Pool.data() + static_cast<size_t>(segment - PoolFirstSegment) * 16, 0};
    std::fprintf(stderr, "retrace: segment %04Xh is not mapped\n", segment);
    std::abort();
}
