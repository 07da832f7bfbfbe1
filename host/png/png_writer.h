// PNG files of pictures, for both hosts: captures, screenshots, contact sheets.
#pragma once
#include <cstdint>
#include <string>
#include "host/whole_file.h"

// Writes an 8-bit RGB picture (width x height x 3 bytes, rows top first) as PNG,
// whole or not at all (see WholeFile). false and a one-line reason when it cannot.
bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height, std::string* error);

// Writes a picture of palette entries (width x height bytes, rows top first) with its
// 256-entry palette (256 x RGB bytes) as an 8-bit indexed PNG into `file`, opened by
// WholeFileOpen, and finishes it (see WholeFileFinish); safe on several threads at
// once. Decoded, it is the same pixels as the RGB picture through the palette.
bool FinishIndexedPng(WholeFile* file, const uint8_t* pixels, int width, int height, const uint8_t* paletteRgb,
                      std::string* error);
