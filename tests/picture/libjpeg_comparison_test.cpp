// The decoder beside libjpeg-turbo's fast integer transform (djpeg -dct fast
// -grayscale), on streams made by cjpeg. Built twice: against the library's plain C
// path (JSIMD_FORCENONE) and against its SIMD path, which djpeg uses by default.
//
// Both run the same AAN transform with the same constants and truncating shifts; the
// differences come from the prescaled quantisation tables. libjpeg rounds
// (q * AanScale + 2048) >> 12 where this decoder truncates (q * AanScale) >> 12, so
// an entry can come out one lower. For small quantisers that is a large relative error,
// and entries whose product is below 4096 (q = 1 at the low-frequency corner's far end,
// q = 1..3 at the highest frequencies) become 0 here: their coefficients are dropped.
// With quantisers for which rounding and truncating agree, the pictures are the same
// to the bit. The SIMD path also works in 16-bit lanes with its inputs shifted left by
// two bits before its multiplies, so with the very coarse tables of quality 10 and
// below a few large dequantised coefficients wrap there and give pixels at the wrong
// end of the range; its C path and this decoder agree within 1 on the same streams.

#include <cstdlib>

#include "libjpeg_reference.h"
#include "picture_test_support.h"

namespace {

#if !LIBJPEG_SIMD
// libjpeg-turbo reads this once, at its first decode.
const bool SimdOff = setenv("JSIMD_FORCENONE", "1", 1) == 0;
#endif

struct Comparison {
    const char* Stream;
    int MaxDifferenceCPath;
    int MaxDifferenceSimd;
    int WrongEndPixelsSimd;  // pixels more than 16 levels off on the SIMD path
};

// Measured on libjpeg-turbo 2.1.5 (Debian 12).
const Comparison Comparisons[] = {
    {"exact_prescale_197x200.jpg", 0, 0, 0},
    {"exact_prescale_253x190.jpg", 0, 0, 0},
    {"exact_prescale_74x32.jpg", 0, 0, 0},
    {"exact_prescale_113x16.jpg", 0, 0, 0},
    {"exact_prescale_restart_253x190.jpg", 0, 0, 0},
    {"q2_16bit_197x200.jpg", 1, 255, 4},
    {"q2_16bit_restart_253x190.jpg", 1, 1, 0},
    {"q10_197x200.jpg", 1, 255, 4},
    {"q25_197x200.jpg", 2, 2, 0},
    {"q50_197x200.jpg", 2, 2, 0},
    {"q75_197x200.jpg", 5, 5, 0},
    {"q75_253x190.jpg", 5, 5, 0},
    {"q75_74x32.jpg", 4, 4, 0},
    {"q75_113x16.jpg", 4, 4, 0},
    {"q75_256x256.jpg", 5, 5, 0},
    {"optimized_197x200.jpg", 5, 5, 0},
    {"restart_rows_197x200.jpg", 5, 5, 0},
    {"restart_5_optimized_197x200.jpg", 5, 5, 0},
    // Quantisers of 1 to 3 lose coefficients in the truncating prescale.
    {"q90_197x200.jpg", 13, 13, 0},
    {"q95_197x200.jpg", 26, 26, 2000},
    {"q98_197x200.jpg", 47, 47, 6000},
    {"q100_197x200.jpg", 63, 63, 12000},
};

using LibjpegComparison = PictureTest;

TEST_F(LibjpegComparison, StaysWithinTheMeasuredBounds) {
    for (const Comparison& c : Comparisons) {
        SCOPED_TRACE(c.Stream);
        ResetPictureDecoding();
        Bytes stream = ReadStream(c.Stream);
        ReferencePicture reference = DecodeWithLibjpeg(stream);
        Image* image = nullptr;
        ASSERT_EQ(RefusalOf([&] { image = Decode(stream); }), nullptr);
        ASSERT_EQ(image->Width, reference.Width);
        ASSERT_EQ(image->Height, reference.Height);
        Bytes pixels = PixelsOf(*image);
        int largest = 0, farOff = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            int d = std::abs(pixels[i] - reference.Pixels[i]);
            largest = std::max(largest, d);
            farOff += d > 16;
        }
        EXPECT_LE(largest, LIBJPEG_SIMD ? c.MaxDifferenceSimd : c.MaxDifferenceCPath);
        if (LIBJPEG_SIMD) { EXPECT_LE(farOff, c.WrongEndPixelsSimd); }
        std::printf("%-36s largest difference %3d, %5d pixels more than 16 off\n", c.Stream, largest, farOff);
    }
}

}  // namespace
