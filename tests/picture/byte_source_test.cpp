// The byte source: the scan window primed and refilled, reads and skips at the end, row addresses.
#include "picture/internal/byte_source.h"
#include "picture/internal/huffman_decoding.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture_test_support.h"

namespace {

// Drives the byte source through a 5000-byte pattern and checks the two globals it works on,
// ByteSource with the stream position and ScanWindow with its 2048 bytes. SkipBytes moves the
// position, PrimeScanWindow copies the next bytes to the window's end, and RefillScanWindow fills
// from the window's start. The length is no multiple of 2048, so a last refill comes up short. Row
// addresses are checked here too, through the image set as ByteSource.Target.
class ByteSourceTest : public PictureTest {
protected:
    void SetUp() override {
        PictureTest::SetUp();
        stream.resize(5000);
        // 7 * i alone repeats after 256 bytes. The i / 256 term shifts each page by one (index 0
        // gives 0, index 256 gives 1), so a copy from the wrong page shows.
        for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 7 + i / 256);
        StartByteSource(stream.data(), static_cast<uint16_t>(stream.size()));
    }
    Bytes stream;
};

TEST_F(ByteSourceTest, PrimingAtPosition100EndsTheNext101BytesAtTheWindowEnd) {
    SkipBytes(100);
    PrimeScanWindow();
    // Priming takes (position + 1) mod 2048 bytes: 101 here, placed from 2048 - 101 = 1947 on,
    // which moves the position to 100 + 101 = 201.
    EXPECT_EQ(ScanWindow.ReadIndex, 1947);
    EXPECT_EQ(ByteSource.Position, 201u);
    for (int i = 0; i < 101; ++i) ASSERT_EQ(ScanWindow.Bytes[1947 + i], stream[100 + i]) << i;
    EXPECT_EQ(ByteSource.Stream, stream.data() + 201);
}

TEST_F(ByteSourceTest, PrimingAtPosition2047LeavesTheWindowEmptyUntilTheRefill) {
    for (uint32_t position : {2047u, 4095u}) {
        StartByteSource(stream.data(), static_cast<uint16_t>(stream.size()));
        SkipBytes(position);
        PrimeScanWindow();
        // 2047 + 1 and 4095 + 1 are multiples of 2048, so no byte is placed. An index of 2048
        // means a used-up window, and the first fetch refills it.
        EXPECT_EQ(ScanWindow.ReadIndex, 2048);
        EXPECT_EQ(ByteSource.Position, position);
        ResetScanState();
        FetchScanByte();
        EXPECT_EQ(Decoder.CurrentByte, stream[position]);
        EXPECT_EQ(ScanWindow.ReadIndex, 1);
        EXPECT_EQ(ByteSource.Position, std::min<uint32_t>(position + 2048, 5000));
    }
}

TEST_F(ByteSourceTest, PrimingAtPosition0PlacesOneByte) {
    PrimeScanWindow();
    EXPECT_EQ(ScanWindow.ReadIndex, 2047);
    EXPECT_EQ(ScanWindow.Bytes[2047], stream[0]);
}

TEST_F(ByteSourceTest, RefillsStopAtTheLengthAndThenRepeatTheOldBytes) {
    SkipBytes(4000);
    RefillScanWindow();
    EXPECT_EQ(ByteSource.Position, 5000u);
    EXPECT_EQ(ScanWindow.ReadIndex, 0);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ScanWindow.Bytes[i], stream[4000 + i]);
    uint8_t before[ScanWindowSize];
    std::copy(std::begin(ScanWindow.Bytes), std::end(ScanWindow.Bytes), before);
    // With the index at the window's end and no stream left, the refill copies nothing and just
    // sets the index back to 0.
    ScanWindow.ReadIndex = 2048;
    RefillScanWindow();
    EXPECT_EQ(ByteSource.Position, 5000u);
    EXPECT_EQ(ScanWindow.ReadIndex, 0);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), ScanWindow.Bytes));
}

TEST_F(ByteSourceTest, HeaderReadsAndSkipsStopAtTheEnd) {
    uint8_t buffer[16];
    SkipBytes(4990);
    EXPECT_STREQ(RefusalOf([&] { ReadBytes(buffer, 11); }), "header read past the end of the stream");
    EXPECT_EQ(ByteSource.Position, 4990u);
    EXPECT_STREQ(RefusalOf([&] { SkipBytes(11); }), "segment skip past the end of the stream");
    // 4990 + 0xFFFFFFFF wraps to 4989 in 32 bits, so a check on the sum alone would let this skip
    // through.
    EXPECT_STREQ(RefusalOf([&] { SkipBytes(0xFFFFFFFFu); }), "segment skip past the end of the stream");
    EXPECT_EQ(RefusalOf([&] { ReadBytes(buffer, 4); SkipBytes(6); }), nullptr);
    EXPECT_EQ(ByteSource.Position, 5000u);
    EXPECT_STREQ(RefusalOf([&] { ReadBytes(buffer, 1); }), "header read past the end of the stream");
}

TEST_F(ByteSourceTest, RowAddressStepsByTheWidth) {
    Image* image = CreateImage(197, 200);
    ByteSource.Target = image;
    EXPECT_EQ(RowAddressHook, &RowAddress);
    EXPECT_EQ(RowAddress(0).Base, image->Pixels.Base);
    EXPECT_EQ(RowAddress(0).Offset, image->Pixels.Offset);
    EXPECT_EQ(RowAddress(199).Offset, static_cast<uint16_t>(image->Pixels.Offset + 199 * 197));
}

}  // namespace
