// Sharp resizing of an RGB picture: each output pixel takes the source pixel under its centre.
#pragma once
#include <cstdint>
#include <vector>

// The column and row maps for one source and output size, made once and reused.
struct NearestScaler {
    int Width = 0, Height = 0, OutWidth = 0, OutHeight = 0;
    std::vector<int> Columns, Rows;  // source column (x 3 bytes) and row of each output one
};

// Picture sizes at least 1 x 1.
void NearestScalerResize(NearestScaler* scaler, int width, int height, int outWidth, int outHeight);

// `rgb` (Width x Height x 3) into `out` (OutWidth x OutHeight x 3), rows top first.
void ScaleNearest(const NearestScaler& scaler, const uint8_t* rgb, uint8_t* out);
