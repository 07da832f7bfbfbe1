// The real-mode far reference, and its bytes at 16-bit offsets that wrap inside the segment.
#pragma once
#include <cstdint>

// A real-mode far reference: a segment's base and a 16-bit offset. Every block the
// PC hands out is backed by at least 65536 host bytes from its base, so any
// index taken modulo 65536 stays inside memory the PC owns.
struct FarPtr {
    uint8_t* Base;
    uint16_t Offset;
};

// The byte i places after p, wrapping inside p's segment as 16-bit offsets do.
inline uint8_t& FarByte(FarPtr p, uint16_t i) {
    return p.Base[static_cast<uint16_t>(p.Offset + i)];
}
