// The makers of the intro's three samples, signed 8-bit.
#pragma once
#include <cstdint>
#include <vector>

// The three samples of the intro, signed 8-bit.
std::vector<int8_t> MakeLoopSample();       // 22117 bytes, 11000 per second, beats at 0, 8051, 14066
std::vector<int8_t> MakeHitSample();        // 7003 bytes, 14000 per second: a clap
std::vector<int8_t> MakeInterludeSample();  // 4966 bytes, 5000 per second: a rising sweep
