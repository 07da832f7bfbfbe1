// The range limit and the transform: DC-only blocks, shifts and clamps, the buffer's wrap.
#include "picture/internal/inverse_dct.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture_test_support.h"

namespace {

using RangeLimitTest = PictureTest;

TEST_F(RangeLimitTest, AddsTheLevelShiftAndClampsEvenBeyondItsEnds) {
    BuildRangeLimit();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(RangeLimit[i], 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(RangeLimit[40 + i], i);
    for (int i = 296; i < 336; ++i) EXPECT_EQ(RangeLimit[i], 255);
    // Entry 40 + v holds v, so a value i belongs at index i + 168. This range would run from -856
    // to 1191, far outside the 336 entries, so RangeLimited has to clamp by itself.
    for (int i = -1024; i <= 1023; ++i)
        ASSERT_EQ(RangeLimited(static_cast<int16_t>(i)), std::clamp(i + 128, 0, 255)) << i;
}

class TransformTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        BuildRangeLimit();
        // The decoder keeps a pointer to the fixture's table, so the tests change the quantiser in
        // place without setting it again.
        Decoder.CurrentQuant = &table;
    }
    Bytes Block(uint16_t offset) {
        Bytes pixels(64);
        // The cast wraps the offset at 65536, as the buffer's own offsets do.
        for (int i = 0; i < 64; ++i) pixels[i] = FarByte(BlockRowBuffer, static_cast<uint16_t>(offset + i));
        return pixels;
    }
    QuantTable table{};
};

TEST_F(TransformTest, DcOnlyFillEqualsTheFullTransform) {
    for (uint16_t q0 : {1, 4, 5, 16, 100, 255, 1000, 4096, 40000}) {
        // The other 63 entries differ from the first, and with all AC coefficients at 0 they must
        // have no effect on the full transform.
        for (int i = 0; i < 64; ++i) table.Entries[i] = static_cast<uint16_t>(q0 + 3 * i);
        for (int dc = -2048; dc <= 2047; dc += 7) {
            for (int16_t& c : Decoder.Coefficients) c = 0;
            Decoder.Coefficients[0] = static_cast<int16_t>(dc);
            Decoder.BlockOffset = 0;
            FillDcOnlyBlock();
            Decoder.BlockOffset = 64;
            InverseDct();
            ASSERT_EQ(Block(0), Block(64)) << "q0 " << q0 << " dc " << dc;
            // Each of the two writers moves BlockOffset on by 64, so the second ends at 64 + 64 =
            // 128.
            ASSERT_EQ(Decoder.BlockOffset, 128);
        }
    }
}

TEST_F(TransformTest, DcValuesShiftAndClamp) {
    struct Case {
        int16_t Dc;
        uint16_t Q0;
        uint8_t Grey;
    };
    // The product is cut to 16 bits, shifted down by 5 and raised by 128, then clamped. 1015 * 4 =
    // 4060 gives 126, not 127, and so grey 254.
    const Case cases[] = {
        {0, 4, 128}, {-1024, 4, 0}, {1016, 4, 255},  // dequantised -4096 and 4064
        {-1023, 4, 0}, {1015, 4, 254}, {-1025, 4, 0}, {1017, 4, 255},
        {-32768, 1, 0}, {32767, 1, 255},
        {10000, 4, 0},    // 40000 keeps its low 16 bits: -25536
        {-10000, 4, 255}, // -40000 becomes 25536
    };
    for (const Case& c : cases) {
        table.Entries[0] = c.Q0;
        Decoder.Coefficients[0] = c.Dc;
        Decoder.BlockOffset = 0;
        FillDcOnlyBlock();
        EXPECT_EQ(Block(0), Bytes(64, c.Grey)) << c.Dc << " x " << c.Q0;
    }
}

TEST_F(TransformTest, BlocksWrapInsideTheBlockRowBuffer) {
    table.Entries[0] = 4;
    Decoder.Coefficients[0] = 200;
    // 32 bytes remain before 65536, so the block's second half lands at offsets 0 to 31. Its grey
    // is 128 + (200 * 4 >> 5) = 153.
    Decoder.BlockOffset = 65504;
    FillDcOnlyBlock();
    EXPECT_EQ(Decoder.BlockOffset, 32);
    EXPECT_EQ(Block(0)[31], 153);
    EXPECT_EQ(FarByte(BlockRowBuffer, 65535), 153);
}

}  // namespace
