// The 320 x 200 picture drawn sharply at any size: the scaler's steps and the scaling.
#pragma once
#include <cstdint>
#include <vector>

// The monitor's picture (320 x 200, or 720 x 400 in text mode) drawn sharply into a
// rectangle of any size: an output pixel that lies inside one picture pixel takes its
// colour; one that straddles an edge between two blends them by the share of each.
struct ScaleStep {
    uint16_t First;   // picture column or row
    uint16_t Weight;  // share of the next one, in 256ths (0: First alone)
};

struct PictureScaler {
    int Width = 0, Height = 0;
    int SourceWidth = 0, SourceHeight = 0;
    std::vector<ScaleStep> Columns, Rows;
    bool ColumnsBlend = false;       // some column straddles an edge (the width is no whole factor)
    std::vector<uint32_t> ColourRows;  // two picture rows through the DAC, and their blend
    std::vector<uint32_t> WideRows;    // two picture rows scaled to Width, for blended rows
};

// The output rows a pass wrote: First up to End (none when End <= First).
struct ScaledRows {
    int First, End;
};

// Prepares for a picture of the source size and an output of this size (each at
// least 1 x 1).
void ScalerResize(PictureScaler* scaler, int width, int height, int sourceWidth, int sourceHeight);

// A picture of DAC entry numbers, SourceWidth x SourceHeight, through `colours`
// (32-bit pixels, 8 bits a channel in any order) into `out`, Height rows of Width
// pixels `pitch` bytes apart, in one pass. With `changedRows` (a flag a picture row)
// only the output rows that show a changed row are written; nullptr: all.
ScaledRows ScalePicture(PictureScaler* scaler, const uint8_t* picture, const uint32_t colours[256],
                        const uint8_t* changedRows, uint8_t* out, int pitch);
