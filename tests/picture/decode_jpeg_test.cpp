// Whole decodes: every row once, restarts, cut streams, independence, the width and size limits.
#include <cstring>
#include <string>

#include "picture/decode_jpeg.h"
#include "picture/internal/byte_source.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture/internal/stream_refusal.h"
#include "picture_test_support.h"

namespace {

using DecodeJpegTest = PictureTest;

std::vector<uint16_t> RowsAsked;
FarPtr RecordingRowAddress(uint16_t row) {
    RowsAsked.push_back(row);
    return RowAddress(row);
}

TEST_F(DecodeJpegTest, FillsEveryRowOfTheFourPictureSizesOnce) {
    const struct { const char* Name; uint16_t W, H, PerRow, Rows; } pictures[] = {
        {"exact_prescale_197x200.jpg", 197, 200, 25, 25},
        {"exact_prescale_253x190.jpg", 253, 190, 32, 24},
        {"exact_prescale_74x32.jpg", 74, 32, 10, 4},
        {"exact_prescale_113x16.jpg", 113, 16, 15, 2},
    };
    for (auto p : pictures) {
        SCOPED_TRACE(p.Name);
        Bytes stream = ReadStream(p.Name);
        RowsAsked.clear();
        RowAddressHook = RecordingRowAddress;
        Image* image = Decode(stream);
        RowAddressHook = RowAddress;
        EXPECT_EQ(image->Width, p.W);
        EXPECT_EQ(image->Height, p.H);
        EXPECT_EQ(Decoder.McusPerRow, p.PerRow);
        EXPECT_EQ(Decoder.McuRows, p.Rows);
        ASSERT_EQ(RowsAsked.size(), p.H);
        for (uint16_t r = 0; r < p.H; ++r) ASSERT_EQ(RowsAsked[r], r);
        // The whole scan was consumed: only the fill bits and EOI lie beyond what was read.
        EXPECT_GE(ByteSource.Position + 2048, stream.size() - 2);
    }
}

// 13 blocks in a row, restart interval 4, each block a DC difference of +1 and an EOB;
// quantiser 64 makes a DC value v grey 128 + 8 v.
Bytes RestartStream(const Bytes& markers) {
    SmallStream s;
    s.Tables = Join({Segment(0xDB, QuantTablePayload(0x00, 64)), Segment(0xC4, HuffTablePayload(0x00, {1}, {1})),
                     Segment(0xC4, HuffTablePayload(0x10, {1}, {0x00})), Segment(0xDD, {0, 4})});
    s.Frame = Segment(0xC0, FramePayload(104, 8));
    // "010" four times, padded with 1s: 0100 1001 0010 1111.
    Bytes four{0x49, 0x2F};
    s.Data = Join({four, {0xFF, markers[0]}, four, {0xFF, markers[1]}, four, {0xFF, markers[2]}, {0x5F}});
    return s.Build();
}

TEST_F(DecodeJpegTest, RestartsBeforeEveryFifthMcuResetThePrediction) {
    Image* image = Decode(RestartStream({0xD0, 0xD1, 0xD2}));
    Bytes pixels = PixelsOf(*image);
    for (int x = 0; x < 104; ++x) ASSERT_EQ(pixels[x], 128 + 8 * ((x / 8) % 4 + 1)) << x;
    EXPECT_EQ(Decoder.ExpectedRestart, 3);
}

TEST_F(DecodeJpegTest, RefusesRestartMarkersOutOfOrder) {
    // A refusal leaves the call at once, so the streams are made beforehand.
    for (const Bytes& stream : {RestartStream({0xD0, 0xD2, 0xD1}), RestartStream({0xD1, 0xD2, 0xD3})})
        EXPECT_STREQ(RefusalOf([&] { Decode(stream); }), "restart marker out of order");
}

// Where the RSTn markers of a stream lie (after its scan header).
std::vector<size_t> RestartMarkers(const Bytes& stream) {
    std::vector<size_t> at;
    for (size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] >= 0xD0 && stream[i + 1] <= 0xD7) at.push_back(i);
    return at;
}

TEST_F(DecodeJpegTest, RestartMarkersOfARealStream) {
    Bytes stream = ReadStream("restart_rows_197x200.jpg");
    std::vector<size_t> markers = RestartMarkers(stream);
    ASSERT_EQ(markers.size(), 24u);  // one per block row after the first
    Bytes expected;
    ASSERT_EQ(RefusalOf([&] { expected = PixelsOf(*Decode(stream)); }), nullptr);

    // Fill bytes 0xFF may stand before any marker, restart markers in the data too.
    Bytes filled = stream;
    for (auto at = markers.rbegin(); at != markers.rend(); ++at)
        filled.insert(filled.begin() + static_cast<long>(*at), {0xFF, 0xFF, 0xFF});
    Bytes fromFilled;
    ASSERT_EQ(RefusalOf([&] { fromFilled = PixelsOf(*Decode(filled)); }), nullptr);
    EXPECT_EQ(fromFilled, expected);

    Bytes swapped = stream;
    std::swap(swapped[markers[3] + 1], swapped[markers[4] + 1]);
    EXPECT_STREQ(RefusalOf([&] { Decode(swapped); }), "restart marker out of order");

    Bytes dropped = stream;
    dropped.erase(dropped.begin() + static_cast<long>(markers[10]), dropped.begin() + static_cast<long>(markers[10]) + 2);
    EXPECT_STREQ(RefusalOf([&] { Decode(dropped); }), "restart marker out of order");

    Bytes early = stream;
    early.insert(early.begin() + static_cast<long>(markers[5]) - 20, {0xFF, 0xD6});
    EXPECT_STREQ(RefusalOf([&] { Decode(early); }), "marker inside the entropy-coded data");
}

TEST_F(DecodeJpegTest, ARestartSearchThatCanNeverEndIsRefused) {
    // The stream ends where its first restart marker should be; the refills then
    // repeat a window that holds no marker.
    Bytes stream = RestartStream({0xD0, 0xD1, 0xD2});
    stream.resize(stream.size() - 13);
    std::memset(ScanWindow.Bytes, 0x55, sizeof ScanWindow.Bytes);
    EXPECT_STREQ(RefusalOf([&] { Decode(stream); }), "no restart marker before the end of the stream");
}

TEST_F(DecodeJpegTest, AStreamCutInsideTheScanStillDecodesItsFirstRows) {
    Bytes stream = ReadStream("q75_197x200.jpg");
    Bytes full = PixelsOf(*Decode(stream));
    Bytes cut(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
    Bytes partial;
    ASSERT_EQ(RefusalOf([&] { partial = PixelsOf(*Decode(cut)); }), nullptr);
    ASSERT_EQ(partial.size(), full.size());
    EXPECT_TRUE(std::equal(full.begin(), full.begin() + 197 * 16, partial.begin()));
}

TEST_F(DecodeJpegTest, SuccessiveDecodesAreIndependentOfEachOther) {
    Bytes a = ReadStream("q75_74x32.jpg"), b = ReadStream("optimized_197x200.jpg");
    Bytes first = PixelsOf(*Decode(a));
    Decode(b);
    EXPECT_EQ(PixelsOf(*Decode(a)), first);
}

// One row of blocks: the first DC +3 (grey 152), the middle ones +0, the last -3 (grey
// 128). DC codes "0" (size 0) and "10" (size 2), AC "0" (EOB), quantiser 64.
Bytes RowOfBlocks(uint16_t width) {
    SmallStream s;
    s.Tables = Join({Segment(0xDB, QuantTablePayload(0x00, 64)), Segment(0xC4, HuffTablePayload(0x00, {1, 1}, {0, 2})),
                     Segment(0xC4, HuffTablePayload(0x10, {1}, {0x00}))});
    s.Frame = Segment(0xC0, FramePayload(width, 1));
    std::string bits = "10110";
    for (int m = 1; m < (width + 7) / 8 - 1; ++m) bits += "00";
    bits += "10000";
    bits.append((8 - bits.size() % 8) % 8, '1');
    s.Data.clear();
    for (size_t i = 0; i < bits.size(); i += 8) s.Data.push_back(static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    return s.Build();
}

TEST_F(DecodeJpegTest, TheWidestPictureFillsTheBlockRowBufferAndAWiderOneIsRefused) {
    Bytes widest = RowOfBlocks(8192);  // 1024 blocks of 64 bytes: the whole buffer
    Bytes pixels;
    ASSERT_EQ(RefusalOf([&] { pixels = PixelsOf(*Decode(widest)); }), nullptr);
    Bytes expected(8192, 152);
    std::fill(expected.end() - 8, expected.end(), 128);
    EXPECT_EQ(pixels, expected);

    // One block more would land on the first one.
    for (uint16_t width : std::initializer_list<uint16_t>{8193, 8200, 65535}) {
        Bytes wider = RowOfBlocks(width);
        EXPECT_STREQ(RefusalOf([&] { Decode(wider); }), "picture wider than the block row buffer holds") << width;
    }
}

using DecodeJpegDeathTest = DecodeJpegTest;

TEST_F(DecodeJpegDeathTest, APictureTooLargeForOneSegmentEndsTheProgramWithCode0) {
    SmallStream s;
    s.Frame = Segment(0xC0, FramePayload(300, 300));
    Bytes stream = s.Build();
    EXPECT_EXIT({ RefusalHook = nullptr; Decode(stream); std::exit(3); }, ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
