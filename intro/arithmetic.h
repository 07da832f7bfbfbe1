// The presentation's integer arithmetic: 16-bit sums and the rounding of reals.
#pragma once
#include <cmath>
#include <cstdint>

// To the nearest integer, halves to even (the default rounding mode), kept to 16 bits.
inline int16_t Nearest(long double v) { return static_cast<int16_t>(static_cast<int32_t>(std::nearbyintl(v))); }

// Sums that wrap around in 16 bits, as the machine's registers do.
inline int16_t Add16(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
inline int16_t Sub16(int16_t a, int16_t b) { return static_cast<int16_t>(a - b); }
