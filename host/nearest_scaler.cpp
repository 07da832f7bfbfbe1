// Nearest-neighbour resizing: pixel-exact pictures for screenshots and recordings.
#include "host/nearest_scaler.h"

#include <cstring>

namespace {

// Output pixel i of n covers source i * size / n ..; its centre (2i + 1) / 2n lies in
// source pixel (2i + 1) * size / 2n.
std::vector<int> CentreMap(int size, int outSize) {
    std::vector<int> map(static_cast<size_t>(outSize));
    for (int i = 0; i < outSize; ++i)
        map[static_cast<size_t>(i)] =
            static_cast<int>((2 * static_cast<int64_t>(i) + 1) * size / (2 * static_cast<int64_t>(outSize)));
    return map;
}

}  // namespace

void NearestScalerResize(NearestScaler* scaler, int width, int height, int outWidth, int outHeight) {
    if (scaler->Width == width && scaler->Height == height && scaler->OutWidth == outWidth &&
        scaler->OutHeight == outHeight)
        return;
    scaler->Width = width;
    scaler->Height = height;
    scaler->OutWidth = outWidth;
    scaler->OutHeight = outHeight;
    scaler->Columns = CentreMap(width, outWidth);
    for (int& column : scaler->Columns) column *= 3;
    scaler->Rows = CentreMap(height, outHeight);
}

void ScaleNearest(const NearestScaler& scaler, const uint8_t* rgb, uint8_t* out) {
    const size_t outRow = static_cast<size_t>(scaler.OutWidth) * 3;
    for (int y = 0; y < scaler.OutHeight; ++y) {
        uint8_t* line = out + static_cast<size_t>(y) * outRow;
        int source = scaler.Rows[static_cast<size_t>(y)];
        // Rows repeat: a row under the same source row as the one above is a copy of it.
        if (y > 0 && scaler.Rows[static_cast<size_t>(y - 1)] == source) {
            std::memcpy(line, line - outRow, outRow);
            continue;
        }
        const uint8_t* from = rgb + static_cast<size_t>(source) * static_cast<size_t>(scaler.Width) * 3;
        for (int x = 0; x < scaler.OutWidth; ++x) {
            const uint8_t* pixel = from + scaler.Columns[static_cast<size_t>(x)];
            line[x * 3] = pixel[0];
            line[x * 3 + 1] = pixel[1];
            line[x * 3 + 2] = pixel[2];
        }
    }
}
