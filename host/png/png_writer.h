// PNG files of pictures, for both hosts: captures, screenshots, contact sheets.
#pragma once
#include <cstdint>
#include <string>

// Writes an 8-bit RGB picture (width x height x 3 bytes, rows top first) as PNG,
// whole or not at all (see WholeFile). false and a one-line reason when it cannot.
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error);
