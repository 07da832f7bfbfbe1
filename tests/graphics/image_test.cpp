// Pictures: allocation from DOS, the ramp remap, despeckling, clipped copies and fills.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "graphics/image.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { PcReset(true, 448); }
};

// An image over a buffer of its own, 64 KB behind the base as the far pointer needs.
struct OwnedImage {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(65536, 0xEE);
    Image Picture;
    OwnedImage(uint16_t w, uint16_t h, std::vector<uint8_t> pixels = {}, bool transparent = false) {
        Picture = {w, h, {Bytes.data(), 0}, static_cast<uint8_t>(transparent)};
        std::copy(pixels.begin(), pixels.end(), Bytes.begin());
    }
    uint8_t At(int x, int y) const { return Bytes[y * Picture.Width + x]; }
};

TEST_F(ImageTest, CreateImageTakesParagraphsRoundedUpAndWholeSegmentNearTheTop) {
    struct Case {
        uint16_t W, H, Paragraphs;
    } cases[] = {{197, 200, 2463}, {253, 190, 3005}, {1, 65520, 4095}, {1, 65521, 4096},
                 {257, 255, 4096}, {256, 256, 4096}, {1, 1, 1}, {0, 5, 0}};
    for (const Case& c : cases) {
        PcReset(true, 448);
        uint16_t before = DosLargestFree();
        Image* image = CreateImage(c.W, c.H);
        EXPECT_EQ(before - DosLargestFree(), c.Paragraphs) << c.W << " x " << c.H;
        EXPECT_EQ(image->Width, c.W);
        EXPECT_EQ(image->Height, c.H);
        EXPECT_EQ(image->Transparent, 0);
        EXPECT_EQ(image->Pixels.Offset, 0);
    }
}

TEST_F(ImageTest, CreateImageEndsTheProgramSilentlyWhenTooLargeOrRefused) {
    EXPECT_EXIT(CreateImage(300, 300), ::testing::ExitedWithCode(0), "^$");
    EXPECT_EXIT(
        {
            PcReset(true, 64);
            CreateImage(256, 256);  // 64 KB is all there is
            CreateImage(1, 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(ImageTest, RemapToRampDividesByFourAndKeepsZeroOnlyWhenTransparent) {
    OwnedImage opaque(6, 1, {0, 3, 4, 7, 8, 255});
    RemapToRamp(0, opaque.Picture);
    EXPECT_EQ(std::vector<uint8_t>(opaque.Bytes.begin(), opaque.Bytes.begin() + 6),
              (std::vector<uint8_t>{0, 0, 1, 1, 2, 63}));
    EXPECT_EQ(opaque.Bytes[6], 0xEE);

    OwnedImage clear(4, 1, {0, 1, 3, 4}, true);
    RemapToRamp(0, clear.Picture);
    EXPECT_EQ(std::vector<uint8_t>(clear.Bytes.begin(), clear.Bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 1}));

    OwnedImage based(2, 1, {0, 252}, false);
    RemapToRamp(200, based.Picture);  // wraps modulo 256
    EXPECT_EQ(based.Bytes[0], 200);
    EXPECT_EQ(based.Bytes[1], static_cast<uint8_t>(63 + 200));
}

TEST_F(ImageTest, DespeckleClearsFaintIsolatedPixelsInOnePassInPlace) {
    OwnedImage picture(5, 3,
                       {0, 0, 40, 5, 0,
                        0, 5, 0, 5, 4,
                        0, 0, 0, 5, 0});
    Despeckle(picture.Picture);
    EXPECT_EQ(picture.At(1, 1), 0);   // all four neighbours 0
    EXPECT_EQ(picture.At(3, 0), 5);   // 40 + 0 + 5 = 45
    EXPECT_EQ(picture.At(3, 1), 5);   // 0 + 4 + 5 + 5: exactly 14 stays
    EXPECT_EQ(picture.At(4, 1), 0);   // 5 + 0 (next row's first) + 0 + 0
    EXPECT_EQ(picture.At(3, 2), 0);   // only the pixel above
    EXPECT_EQ(picture.At(2, 0), 40);  // 20 or more never changes

    // In place: each pixel sees its left neighbour as already processed.
    OwnedImage row(4, 1, {5, 5, 9, 20});
    Despeckle(row.Picture);
    EXPECT_EQ(std::vector<uint8_t>(row.Bytes.begin(), row.Bytes.begin() + 4), (std::vector<uint8_t>{0, 0, 9, 20}));

    // Across a row end: the last pixel of a row takes the first of the next as its right.
    OwnedImage wrap(2, 2, {0, 5, 14, 0});
    Despeckle(wrap.Picture);
    EXPECT_EQ(wrap.Bytes[1], 5);
}

TEST_F(ImageTest, DrawImageClipsOnEverySideAndHonoursTransparency) {
    OwnedImage source(3, 2, {1, 2, 3, 4, 0, 6});
    OwnedImage dest(4, 3);
    std::memset(dest.Bytes.data(), 9, 12);

    DrawImage(source.Picture, -1, 2, dest.Picture);  // left column and lower row cut off
    EXPECT_EQ(dest.At(0, 2), 2);
    EXPECT_EQ(dest.At(1, 2), 3);
    EXPECT_EQ(dest.At(2, 2), 9);
    EXPECT_EQ(dest.At(0, 1), 9);

    DrawImage(source.Picture, 2, -1, dest.Picture);  // top row and right column cut off
    EXPECT_EQ(dest.At(2, 0), 4);
    EXPECT_EQ(dest.At(3, 0), 0);  // opaque: zeros are copied

    std::vector<uint8_t> before(dest.Bytes.begin(), dest.Bytes.begin() + 12);
    DrawImage(source.Picture, 4, 0, dest.Picture);
    DrawImage(source.Picture, -3, 0, dest.Picture);
    DrawImage(source.Picture, 0, 3, dest.Picture);
    EXPECT_EQ(std::vector<uint8_t>(dest.Bytes.begin(), dest.Bytes.begin() + 12), before);
    EXPECT_EQ(dest.Bytes[12], 0xEE);

    source.Picture.Transparent = 1;
    DrawImage(source.Picture, 0, 1, dest.Picture);
    EXPECT_EQ(dest.At(1, 2), 3);  // under the source's 0 the destination stays
    EXPECT_EQ(dest.At(0, 2), 4);
}

TEST_F(ImageTest, DrawImageAtTheFarLeftOrTopDrawsOnlyWhatReachesIntoTheDestination) {
    // -(-32768) does not fit 16 bits: the part cut off is counted in 32.
    OwnedImage source(3, 2, {1, 2, 3, 4, 5, 6});
    OwnedImage dest(4, 3);
    std::memset(dest.Bytes.data(), 9, 12);
    const std::vector<uint8_t> before(dest.Bytes.begin(), dest.Bytes.begin() + 12);
    for (int16_t far : {int16_t{-32768}, int16_t{-32767}}) {
        DrawImage(source.Picture, far, 0, dest.Picture);
        DrawImage(source.Picture, 0, far, dest.Picture);
        DrawImage(source.Picture, far, far, dest.Picture);
        EXPECT_EQ(std::vector<uint8_t>(dest.Bytes.begin(), dest.Bytes.begin() + 12), before) << far;
    }

    // A source wider than 32768 columns still shows its part right of column 32768.
    OwnedImage wide(32770, 1);
    wide.Bytes[32768] = 7;
    wide.Bytes[32769] = 8;
    DrawImage(wide.Picture, -32768, 1, dest.Picture);
    EXPECT_EQ(dest.At(0, 1), 7);
    EXPECT_EQ(dest.At(1, 1), 8);
    EXPECT_EQ(dest.At(2, 1), 9);
}

TEST_F(ImageTest, FillRectFillsTheIntersectionWithTheLowByte) {
    Screen = {320, 200, DosSegment(VideoSegment), 0};
    uint8_t* vram = Screen.Pixels.Base;
    FillRect(-10, 0, 20, 5, 7, Screen);
    EXPECT_EQ(vram[0], 7);
    EXPECT_EQ(vram[9], 7);
    EXPECT_EQ(vram[10], 0);
    EXPECT_EQ(vram[4 * 320 + 9], 7);
    EXPECT_EQ(vram[5 * 320], 0);

    FillRect(0, 0, 0, 5, 3, Screen);
    FillRect(0, 0, 5, -1, 3, Screen);
    FillRect(315, 198, 50, 50, 256, Screen);  // colour 256 is 0; clipped at both far edges
    EXPECT_EQ(vram[0], 7);
    FillRect(0, 0, 320, 200, 5, Screen);
    FillRect(315, 198, 50, 50, 256, Screen);
    EXPECT_EQ(vram[198 * 320 + 314], 5);
    EXPECT_EQ(vram[198 * 320 + 315], 0);
    EXPECT_EQ(vram[199 * 320 + 319], 0);
    EXPECT_EQ(vram[64000], 0);  // nothing past the picture

    FillRect(1, 1, 7, 1, 0x1FF, Screen);  // odd width: the word loop and its tail
    for (int x = 1; x < 8; ++x) EXPECT_EQ(vram[320 + x], 0xFF);
    EXPECT_EQ(vram[320 + 8], 5);
}

}  // namespace
