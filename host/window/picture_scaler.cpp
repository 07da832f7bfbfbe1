// The scaler's steps per column and row, the blend where a pixel straddles an edge, and the one pass into the output.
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
    scaler->ColumnsBlend = false;
    for (ScaleStep step : scaler->Columns) scaler->ColumnsBlend |= step.Weight != 0;
    scaler->Rows = Steps(height, sourceHeight);
    scaler->ColourRows.assign(static_cast<size_t>(sourceWidth) * 3, 0);
    scaler->WideRows.assign(static_cast<size_t>(width) * 2, 0);
}

namespace {

void ColourRow(const uint8_t* source, size_t width, const uint32_t colours[256], uint32_t* out) {
    for (size_t x = 0; x < width; ++x) out[x] = colours[source[x]];
}

template <size_t Factor>
void Repeat(const uint32_t* row, size_t width, uint32_t* out) {
    for (size_t x = 0; x < width; ++x)
        for (size_t k = 0; k < Factor; ++k) out[x * Factor + k] = row[x];
}

// A row of colours at the picture's width across the output's, where no column
// straddles an edge.
void WidenRow(const PictureScaler& scaler, const uint32_t* row, uint32_t* out) {
    const size_t width = static_cast<size_t>(scaler.Width);
    const size_t sourceWidth = static_cast<size_t>(scaler.SourceWidth);
    // Whole factors as plain stores, the usual window sizes among them.
    switch (width % sourceWidth ? 0 : width / sourceWidth) {
    case 2:
        Repeat<2>(row, sourceWidth, out);
        return;
    case 3:
        Repeat<3>(row, sourceWidth, out);
        return;
    case 4:
        Repeat<4>(row, sourceWidth, out);
        return;
    case 6:
        Repeat<6>(row, sourceWidth, out);
        return;
    default:
        break;
    }
    const ScaleStep* columns = scaler.Columns.data();
    for (size_t x = 0; x < width; ++x) out[x] = row[columns[x].First];
}

// A picture row across the output's width, blending the columns that straddle an edge.
void ScaleRow(const PictureScaler& scaler, const uint8_t* source, const uint32_t colours[256], uint32_t* out) {
    const size_t width = static_cast<size_t>(scaler.Width);
    const ScaleStep* columns = scaler.Columns.data();
    if (!scaler.ColumnsBlend) {
        for (size_t x = 0; x < width; ++x) out[x] = colours[source[columns[x].First]];
        return;
    }
    for (size_t x = 0; x < width; ++x) {
        ScaleStep step = columns[x];
        uint32_t colour = colours[source[step.First]];
        out[x] = step.Weight ? Blend(colour, colours[source[step.First + 1]], step.Weight) : colour;
    }
}

}  // namespace

ScaledRows ScalePicture(PictureScaler* scaler, const uint8_t* picture, const uint32_t colours[256],
                        const uint8_t* changedRows, uint8_t* out, int pitch) {
    const size_t width = static_cast<size_t>(scaler->Width);
    const size_t sourceWidth = static_cast<size_t>(scaler->SourceWidth);
    ScaledRows written{scaler->Height, 0};
    // Each picture row is scaled across once: where it was put (an output row written
    // now, or one of two spare rows kept by the parity of the row) serves the rest.
    // Where no column blends, a blended row is the blend of two rows through the DAC
    // widened: the same bits, as every output pixel copies one picture pixel. (At the
    // picture's own width that is no saving.)
    const bool widens = !scaler->ColumnsBlend && width != sourceWidth;
    int heldRow[2] = {-1, -1}, colouredRow[2] = {-1, -1};
    const uint32_t* heldAt[2] = {nullptr, nullptr};
    auto coloured = [&](int row) -> const uint32_t* {
        const int slot = row & 1;
        uint32_t* into = &scaler->ColourRows[static_cast<size_t>(slot) * sourceWidth];
        if (colouredRow[slot] != row)
            ColourRow(picture + static_cast<size_t>(row) * sourceWidth, sourceWidth, colours, into);
        colouredRow[slot] = row;
        return into;
    };
    auto scaled = [&](int row, uint32_t* into) -> const uint32_t* {
        const int slot = row & 1;
        if (heldRow[slot] == row) return heldAt[slot];
        if (!into) into = &scaler->WideRows[static_cast<size_t>(slot) * width];
        if (widens) WidenRow(*scaler, coloured(row), into);
        else ScaleRow(*scaler, picture + static_cast<size_t>(row) * sourceWidth, colours, into);
        heldRow[slot] = row;
        heldAt[slot] = into;
        return into;
    };
    uint32_t* blended = &scaler->ColourRows[2 * sourceWidth];
    for (int y = 0; y < scaler->Height; ++y) {
        ScaleStep step = scaler->Rows[static_cast<size_t>(y)];
        bool wanted = !changedRows || changedRows[step.First] || (step.Weight && changedRows[step.First + 1]);
        if (!wanted) continue;
        uint32_t* target = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        if (step.Weight == 0) {
            const uint32_t* row = scaled(step.First, target);
            if (row != target) std::memcpy(target, row, width * 4);
        } else if (widens) {
            const uint32_t* first = coloured(step.First);
            const uint32_t* next = coloured(step.First + 1);
            for (size_t x = 0; x < sourceWidth; ++x) blended[x] = Blend(first[x], next[x], step.Weight);
            WidenRow(*scaler, blended, target);
        } else {
            const uint32_t* first = scaled(step.First, nullptr);
            const uint32_t* next = scaled(step.First + 1, nullptr);
            for (size_t x = 0; x < width; ++x) target[x] = Blend(first[x], next[x], step.Weight);
        }
        if (written.First > y) written.First = y;
        written.End = y + 1;
    }
    return written;
}
