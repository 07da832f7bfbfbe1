// Baseline greyscale JPEG in the one form the decoder takes, at a table scale or an exact size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/asset_maker/grey_picture.h"

// Baseline greyscale JPEG in the one form the intro's decoder is built for: SOI, SOF0
// (8-bit, one component with id 0, 1 x 1, table 0), one DQT with table 0 in 16-bit
// entries, one DHT with DC table 0 and AC table 0 fitted to the picture, SOS (tables 0/0,
// spectral 0..63, approximation 0), the coded data, EOI.
struct EncodedPicture {
    std::vector<uint8_t> Bytes;
    int TableScale = 0;   // percent of the standard luminance table
    size_t CodedBytes = 0;  // length before fill bytes
    int LowestShifted = 0;  // extremes of the reconstructed samples minus 128
    int HighestShifted = 0;
    bool FitsDecoder = false;  // trees fit the decoder's slots, samples its clamping table
};

EncodedPicture EncodeJpeg(const GreyPicture& picture, int tableScale);

// The finest table scale whose stream fits in exactly `bytes` bytes, reached with fill
// bytes (0xFF) before the EOI marker. Stops the tool when nothing fits.
EncodedPicture EncodeJpegToSize(const GreyPicture& picture, size_t bytes);

// The IJG quality that gives this table scale.
int QualityOfScale(int tableScale);
