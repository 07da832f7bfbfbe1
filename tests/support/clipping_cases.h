// Mixes on one byte value that reach the limits of 16 bits exactly or pass them.
#pragma once
#include <cstdint>

// Sounds all playing one byte value, as many and as loud as the sum needs to reach
// -32768 or 32512 and no more, or to pass them and clip; both sides, or the one the
// sound is panned to. A mixer that spares its clipping only where no sum can leave 16
// bits gives these samples on every frame.
struct ClippingCase {
    uint16_t Sounds;
    uint8_t Byte, Volume;
    int8_t Panning;
    int16_t Left, Right;
};

inline constexpr ClippingCase ClippingCases[] = {
    {2, 0x80, 64, 0, -32768, -32768}, {2, 0x7F, 64, 0, 32512, 32512}, {4, 0x80, 32, 0, -32768, -32768},
    {3, 0x80, 64, 0, -32768, -32768},  // -49152
    {3, 0x7F, 64, 0, 32767, 32767},    // 48768
    {5, 0x7F, 32, 0, 32767, 32767},    // 40640
    {3, 0x80, 64, 64, 0, -32768},     {3, 0x80, 64, -64, -32768, 0},  {8, 0x80, 0, 0, 0, 0},
};
