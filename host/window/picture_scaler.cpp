// The scaler's steps per column and row, and the blend where a pixel straddles an edge.
#include "host/window/picture_scaler.h"

#include <cstring>

namespace {

// Output pixel i of `size` covers [i, i + 1) x picture / size of the picture.
std::vector<ScaleStep> Steps(int size, int picture) {
    std::vector<ScaleStep> steps(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        int64_t begin = int64_t{i} * picture;  // in 1/size of a picture pixel
        int64_t end = begin + picture;
        int64_t first = begin / size;
        int64_t edge = (first + 1) * size;
        uint16_t weight = 0;
        // Past the edge the next pixel (at most picture - 1, as end <= size x picture).
        if (end > edge) weight = static_cast<uint16_t>(((end - edge) * 256 + picture / 2) / picture);
        steps[static_cast<size_t>(i)] = {static_cast<uint16_t>(first), weight};
    }
    return steps;
}

// Each 8-bit channel blended, b by weight / 256.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t oddChannels = ((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * weight) >> 8;
    uint32_t evenChannels = ((a >> 8 & 0x00FF00FF) * keep + (b >> 8 & 0x00FF00FF) * weight);
    return (oddChannels & 0x00FF00FF) | (evenChannels & 0xFF00FF00);
}

}  // namespace

void ScalerResize(PictureScaler* scaler, int width, int height, int sourceWidth, int sourceHeight) {
    scaler->Width = width;
    scaler->Height = height;
    scaler->SourceWidth = sourceWidth;
    scaler->SourceHeight = sourceHeight;
    scaler->Columns = Steps(width, sourceWidth);
    scaler->Rows = Steps(height, sourceHeight);
    scaler->WideRows.assign(static_cast<size_t>(width) * static_cast<size_t>(sourceHeight), 0);
}

void ScalePicture(PictureScaler* scaler, const uint8_t* picture, const uint32_t colours[256], uint8_t* out, int pitch) {
    const size_t width = static_cast<size_t>(scaler->Width);
    for (int y = 0; y < scaler->SourceHeight; ++y) {
        const uint8_t* source = picture + static_cast<size_t>(y) * static_cast<size_t>(scaler->SourceWidth);
        uint32_t* wide = &scaler->WideRows[static_cast<size_t>(y) * width];
        for (size_t x = 0; x < width; ++x) {
            ScaleStep step = scaler->Columns[x];
            uint32_t colour = colours[source[step.First]];
            wide[x] = step.Weight ? Blend(colour, colours[source[step.First + 1]], step.Weight) : colour;
        }
    }
    for (int y = 0; y < scaler->Height; ++y) {
        ScaleStep step = scaler->Rows[static_cast<size_t>(y)];
        const uint32_t* first = &scaler->WideRows[step.First * width];
        uint32_t* target = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        if (step.Weight == 0) {
            std::memcpy(target, first, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* next = first + width;
        for (size_t x = 0; x < width; ++x) target[x] = Blend(first[x], next[x], step.Weight);
    }
}
