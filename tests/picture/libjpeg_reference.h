// libjpeg-turbo's fast-transform greyscale decode, the reference the decoder is held to.
#pragma once
#include <cstdint>
#include <vector>

// A stream decoded by libjpeg-turbo with its fast integer transform (JDCT_IFAST) into
// greyscale, as djpeg -dct fast -grayscale decodes it.
struct ReferencePicture {
    unsigned Width = 0;
    unsigned Height = 0;
    std::vector<uint8_t> Pixels;
};
ReferencePicture DecodeWithLibjpeg(const std::vector<uint8_t>& stream);
