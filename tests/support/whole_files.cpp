// Checks of WAV and PNG files by their headers and end.
#include "tests/support/whole_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

}  // namespace

bool WholeWav(const std::string& path) {
    std::string s = Contents(path);
    return s.size() >= 44 && s.compare(0, 4, "RIFF") == 0 && Le32(s, 4) == s.size() - 8 &&
           s.compare(8, 8, "WAVEfmt ") == 0 && Le32(s, 16) == 16 && Le32(s, 20) == 0x00020001 &&
           s.compare(36, 4, "data") == 0 && Le32(s, 40) == s.size() - 44;
}

bool WholePng(const std::string& path) {
    std::string s = Contents(path);
    const std::string end("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    return s.size() > 20 && s.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && s.compare(s.size() - 12, 12, end) == 0;
}
