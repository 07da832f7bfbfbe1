// The kit's key reading for set-up screens.
#pragma once
#include <cstdint>

// Waits for a key through DOS, without echo: its character, or 256 + its scan code
// for a key without one (Up 148h, Down 150h).
uint16_t KeyRead();

constexpr uint16_t KeyBackspace = 8;
constexpr uint16_t KeyEnter = 13;
constexpr uint16_t KeyEsc = 27;
constexpr uint16_t KeyUp = 256 + 0x48;
constexpr uint16_t KeyDown = 256 + 0x50;
