// Sharp resizing: every output pixel is one source pixel, each kept in its place.
#include <gtest/gtest.h>

#include "host/nearest_scaler.h"

namespace {

// A picture whose every pixel says where it is: red and blue's low bit the column,
// green the row, blue's other bits a check of both.
std::vector<uint8_t> Positions(int width, int height) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgb.insert(rgb.end(), {uint8_t(x), uint8_t(y), uint8_t((x >> 8) | (((x + y) & 0x7F) << 1))});
    return rgb;
}

struct Shown {
    std::vector<int> Columns, Rows;  // output columns and rows showing each source one
};

Shown Scale(int width, int height, int outWidth, int outHeight) {
    std::vector<uint8_t> source = Positions(width, height), out(size_t(outWidth) * size_t(outHeight) * 3);
    NearestScaler scaler;
    NearestScalerResize(&scaler, width, height, outWidth, outHeight);
    ScaleNearest(scaler, source.data(), out.data());
    Shown shown{std::vector<int>(size_t(width)), std::vector<int>(size_t(height))};
    int lastColumn = -1, lastRow = -1;
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            const uint8_t* p = &out[(size_t(y) * size_t(outWidth) + size_t(x)) * 3];
            int column = p[0] | (p[2] & 1) << 8, row = p[1];
            EXPECT_EQ(p[2] >> 1, (column + row) & 0x7F) << "one whole source pixel at " << x << "," << y;
            if (y == 0) {
                EXPECT_GE(column, lastColumn) << "columns in order";
                ++shown.Columns[size_t(column)];
                lastColumn = column;
            }
            if (x == 0) {
                EXPECT_GE(row, lastRow) << "rows in order";
                ++shown.Rows[size_t(row)];
                lastRow = row;
            }
            const uint8_t* top = &out[size_t(x) * 3];
            const uint8_t* left = &out[size_t(y) * size_t(outWidth) * 3];
            EXPECT_TRUE(p[0] == top[0] && p[2] % 2 == top[2] % 2) << "a column is one source column";
            EXPECT_EQ(p[1], left[1]) << "a row is one source row";
            if (testing::Test::HasFailure()) return shown;
        }
    return shown;
}

TEST(NearestScaler, WholeFactorsGiveEqualBlocks) {
    Shown shown = Scale(320, 200, 1600, 1200);  // 5 x 6: the screenshot
    EXPECT_EQ(shown.Columns, std::vector<int>(320, 5));
    EXPECT_EQ(shown.Rows, std::vector<int>(200, 6));
}

TEST(NearestScaler, OtherFactorsShowEachPixelTheWholeNumberOfTimesOrOneMore) {
    const struct {
        int Width, Height, OutWidth, OutHeight;
    } cases[] = {{320, 200, 1280, 960}, {320, 200, 1440, 1080}, {320, 200, 320, 240},
                 {320, 200, 320, 200}, {320, 200, 160, 120}};
    for (const auto& c : cases) {
        Shown shown = Scale(c.Width, c.Height, c.OutWidth, c.OutHeight);
        for (auto [counts, size, outSize] : {std::tuple{&shown.Columns, c.Width, c.OutWidth},
                                             std::tuple{&shown.Rows, c.Height, c.OutHeight}}) {
            int fewest = outSize / size, total = 0;
            for (int n : *counts) {
                EXPECT_TRUE(n == fewest || n == fewest + 1) << n << " of " << size << " to " << outSize;
                total += n;
            }
            EXPECT_EQ(total, outSize);
        }
    }
}

}  // namespace
