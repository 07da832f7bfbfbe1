// The scaler: whole factors exact, edges blended by share, small outputs kept inside.
#include "host/window/picture_scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc/vga.h"

namespace {

struct Output {
    int Width, Height, Pitch;
    std::vector<uint32_t> Pixels;
    uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Pitch / 4 + x]; }
};

// Scales into an output whose rows are followed by `padding` guard pixels.
Output Scale(const std::vector<uint8_t>& picture, const uint32_t colours[256], int width, int height, int padding = 0,
             int sourceWidth = VgaWidth, int sourceHeight = VgaHeight) {
    Output out{width, height, (width + padding) * 4,
               std::vector<uint32_t>(static_cast<size_t>(width + padding) * height, 0xDEADBEEF)};
    PictureScaler scaler;
    ScalerResize(&scaler, width, height, sourceWidth, sourceHeight);
    ScalePicture(&scaler, picture.data(), colours, nullptr, reinterpret_cast<uint8_t*>(out.Pixels.data()), out.Pitch);
    return out;
}

struct Fixture {
    std::vector<uint8_t> Picture = std::vector<uint8_t>(720 * 400, 0);
    uint32_t Colours[256];
    Fixture() {
        for (int i = 0; i < 256; ++i) Colours[i] = 0xFF000000u | static_cast<uint32_t>(i) * 0x010203u;
    }
};

TEST(PictureScalerTest, WholeFactorsRepeatEveryPixelExactly) {
    Fixture f;
    for (int i = 0; i < VgaWidth * VgaHeight; ++i) f.Picture[i] = static_cast<uint8_t>(i * 7 + i / 320);
    Output out = Scale(f.Picture, f.Colours, 960, 600, 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 960; ++x)
            ASSERT_EQ(out.At(x, y), f.Colours[f.Picture[(y / 3) * 320 + x / 3]]) << x << ", " << y;
    for (int y = 0; y < 600; ++y) ASSERT_EQ(out.At(960, y), 0xDEADBEEFu) << "row padding written";
}

TEST(PictureScalerTest, PixelsAcrossAnEdgeBlendByShareOthersStayPure) {
    // 200 rows shown as 240: each picture row is 1.2 output rows.
    Fixture f;
    f.Colours[1] = 0xFFFFFFFF;  // row 1 white, the rest black
    for (int x = 0; x < VgaWidth; ++x) f.Picture[320 + x] = 1;
    Output out = Scale(f.Picture, f.Colours, 320, 240);
    EXPECT_EQ(out.At(5, 0), f.Colours[0]);  // rows 0 .. 0.83
    EXPECT_EQ(out.At(5, 1), 0xFFCCCCCCu);   // rows 0.83 .. 1.67: four fifths white
    EXPECT_EQ(out.At(5, 2), 0xFF656565u);   // rows 1.67 .. 2.5: two fifths white
    EXPECT_EQ(out.At(5, 3), f.Colours[0]);
}

// Each output pixel from its own column and row steps: the columns blended within
// each of the two picture rows, then the two rows blended.
uint32_t ReferencePixel(const PictureScaler& scaler, const std::vector<uint8_t>& picture, const uint32_t colours[256],
                        int x, int y) {
    auto blend = [](uint32_t a, uint32_t b, uint32_t weight) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t channel = ((a >> shift & 255) * (256 - weight) + (b >> shift & 255) * weight) >> 8;
            out |= channel << shift;
        }
        return out;
    };
    const ScaleStep column = scaler.Columns[static_cast<size_t>(x)], row = scaler.Rows[static_cast<size_t>(y)];
    auto across = [&](int r) {
        const uint8_t* source = &picture[static_cast<size_t>(r) * scaler.SourceWidth];
        uint32_t colour = colours[source[column.First]];
        return column.Weight ? blend(colour, colours[source[column.First + 1]], column.Weight) : colour;
    };
    uint32_t colour = across(row.First);
    return row.Weight ? blend(colour, across(row.First + 1), row.Weight) : colour;
}

TEST(PictureScalerTest, EverySizeMatchesThePixelByPixelDefinition) {
    Fixture f;
    for (size_t i = 0; i < f.Picture.size(); ++i) f.Picture[i] = static_cast<uint8_t>(i * 29 + i / 317);
    struct Case {
        int Width, Height, SourceWidth, SourceHeight;
    };
    // Whole factors across (1, 2, 3, 4, 6, and 9 with no plain stores of its own),
    // rows whole or blended, columns blended, and the text page.
    for (Case c : {Case{320, 240, 320, 200},
                   {640, 480, 320, 200},
                   {960, 720, 320, 200},
                   {1280, 960, 320, 200},
                   {1920, 1440, 320, 200},
                   {2880, 600, 320, 200},
                   {1000, 750, 320, 200},
                   {333, 250, 320, 200},
                   {960, 720, 720, 400},
                   {1440, 1080, 720, 400}}) {
        Output out = Scale(f.Picture, f.Colours, c.Width, c.Height, 2, c.SourceWidth, c.SourceHeight);
        PictureScaler scaler;
        ScalerResize(&scaler, c.Width, c.Height, c.SourceWidth, c.SourceHeight);
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x)
                ASSERT_EQ(out.At(x, y), ReferencePixel(scaler, f.Picture, f.Colours, x, y))
                    << c.Width << " x " << c.Height << " from " << c.SourceWidth << ": " << x << ", " << y;
            ASSERT_EQ(out.At(c.Width, y), 0xDEADBEEFu) << c.Width << " x " << c.Height << ": row padding written";
        }
    }
}

TEST(PictureScalerTest, OutputsSmallerThanThePictureStayInside) {
    Fixture f;
    for (int i = 0; i < VgaWidth * VgaHeight; ++i) f.Picture[i] = 255;
    for (auto [width, height] : {std::pair{1, 1}, {7, 3}, {160, 100}, {319, 199}}) {
        Output out = Scale(f.Picture, f.Colours, width, height, 1);
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(out.At(0, y), f.Colours[255]) << width << " x " << height;
            EXPECT_EQ(out.At(width, y), 0xDEADBEEFu) << width << " x " << height;
        }
    }
}

TEST(PictureScalerTest, TheTextPageFillsTheSameFourByThreeRectangle) {
    // 720 x 400 into 960 x 720: a cell's 9 x 16 dots become 12 x 28.8 pixels.
    Fixture f;
    for (size_t y = 0; y < 400; ++y) f.Picture[y * 720 + 719] = 1;  // the last column
    for (size_t x = 0; x < 720; ++x) f.Picture[399 * 720 + x] = 2;  // the last row
    Output out = Scale(f.Picture, f.Colours, 960, 720, 1, 720, 400);
    EXPECT_EQ(out.At(959, 100), f.Colours[1]);
    EXPECT_EQ(out.At(957, 100), f.Colours[0]);
    EXPECT_EQ(out.At(100, 719), f.Colours[2]);
    EXPECT_EQ(out.At(100, 717), f.Colours[0]);
    for (int y = 0; y < 720; ++y) ASSERT_EQ(out.At(960, y), 0xDEADBEEFu) << "row padding written";
}

TEST(PictureScalerTest, OnlyTheRowsShowingAChangedRowAreWrittenAndMatchAWholePass) {
    // 200 rows as 720: 3.6 output rows a picture row, so some output rows blend two.
    Fixture f;
    for (int i = 0; i < VgaWidth * VgaHeight; ++i) f.Picture[i] = static_cast<uint8_t>(i * 13 + i / 320);
    std::vector<uint8_t> changed(VgaHeight, 0);
    for (int row : {0, 57, 58, 199}) {
        changed[static_cast<size_t>(row)] = 1;
        for (int x = 0; x < VgaWidth; ++x) f.Picture[static_cast<size_t>(row * VgaWidth + x)] ^= 0x55;
    }
    Output whole = Scale(f.Picture, f.Colours, 960, 720);
    Output out{960, 720, 960 * 4, std::vector<uint32_t>(960 * 720, 0xDEADBEEF)};
    PictureScaler scaler;
    ScalerResize(&scaler, 960, 720, VgaWidth, VgaHeight);
    ScaledRows rows = ScalePicture(&scaler, f.Picture.data(), f.Colours, changed.data(),
                                   reinterpret_cast<uint8_t*>(out.Pixels.data()), out.Pitch);
    EXPECT_EQ(rows.First, 0);
    EXPECT_EQ(rows.End, 720);
    // Picture row r covers output rows 3.6 r to 3.6 (r + 1); those touching it are written.
    for (int y = 0; y < 720; ++y) {
        bool shows = false;
        for (int row : {0, 57, 58, 199}) shows |= y * 10 < (row + 1) * 36 && (y + 1) * 10 > row * 36;
        for (int x = 0; x < 960; x += 7)
            ASSERT_EQ(out.At(x, y), shows ? whole.At(x, y) : 0xDEADBEEFu) << x << ", " << y;
    }
    std::vector<uint8_t> none(VgaHeight, 0);
    rows = ScalePicture(&scaler, f.Picture.data(), f.Colours, none.data(),
                        reinterpret_cast<uint8_t*>(out.Pixels.data()), out.Pitch);
    EXPECT_LE(rows.End, rows.First);
}

}  // namespace
