// Reads back the WAV file a test had the PC write: its rate and both sides' samples.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Wav {
    uint32_t Rate = 0;
    std::vector<int16_t> Left, Right;
};

inline Wav ReadWav(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Wav w;
    if (b.size() < 44) return w;
    w.Rate = b[24] | b[25] << 8 | b[26] << 16 | static_cast<uint32_t>(b[27]) << 24;
    for (size_t i = 44; i + 3 < b.size(); i += 4) {
        w.Left.push_back(static_cast<int16_t>(b[i] | b[i + 1] << 8));
        w.Right.push_back(static_cast<int16_t>(b[i + 2] | b[i + 3] << 8));
    }
    return w;
}
