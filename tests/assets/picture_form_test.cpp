// The four stored pictures have the one stream form the decoder is built for, their
// exact byte counts and sizes, and decode without a sample beyond the clamping table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphics/image.h"
#include "picture/decode_jpeg.h"
#include "picture/internal/byte_source.h"
#include "picture/internal/huffman_decoding.h"
#include "picture/internal/inverse_dct.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"
#include "picture/internal/stream_parsing.h"
#include "pc/pc_reset.h"
#include "stored_files.h"
#include "tools/asset_maker/art.h"

namespace {

struct StoredPicture {
    const char* FileName;
    size_t Bytes;
    uint16_t Width;
    uint16_t Height;
    GreyPicture (*Draw)();
};

const StoredPicture Pictures[] = {
    {"backdrop.jpg", 8478, 197, 200, DrawBackdrop},
    {"figure.jpg", 5060, 253, 190, DrawFigure},
    {"rocker2.jpg", 865, 113, 16, DrawRocker2},
    {"rocker1.jpg", 532, 74, 32, DrawRocker1},
};

class StoredPictureTest : public ::testing::TestWithParam<StoredPicture> {
protected:
    void SetUp() override {
        PcReset(true, 448);
        InitPictureDecoding();
        stream = ReadStoredFile(GetParam().FileName);
    }
    Bytes stream;
};

size_t Word(const Bytes& b, size_t at) { return static_cast<size_t>(b[at]) << 8 | b[at + 1]; }

// Checks one segment at `at` with this marker and length and returns where the next begins.
size_t ExpectSegment(const Bytes& b, size_t at, uint8_t marker, size_t length) {
    EXPECT_EQ(b[at], 0xFF);
    EXPECT_EQ(b[at + 1], marker) << "at " << at;
    EXPECT_EQ(Word(b, at + 2), length) << "marker " << int(marker);
    return at + 2 + length;
}

// One Huffman table of a DHT segment: class/slot byte, 16 counts, symbols.
size_t ExpectHuffmanTable(const Bytes& b, size_t at, uint8_t classAndSlot) {
    EXPECT_EQ(b[at], classAndSlot);
    size_t symbols = 0;
    for (int i = 1; i <= 16; ++i) symbols += b[at + i];
    EXPECT_GT(symbols, 0u);
    return at + 17 + symbols;
}

// Every block through the decoder's own pieces, with the clamping table's two outermost
// entries set as given; the 64 output bytes of each block, one block after another.
Bytes BlockOutputs(const Bytes& stream, uint8_t lowestEntry, uint8_t highestEntry) {
    StartByteSource(stream.data(), static_cast<uint16_t>(stream.size()));
    ReadHeader();
    ByteSource.Target = CreateImage(Decoder.Width, Decoder.Height);
    StartScan();
    PrimeScanWindow();
    ResetScanState();
    BuildRangeLimit();
    RangeLimit[0] = lowestEntry;
    RangeLimit[RangeLimitSize - 1] = highestEntry;
    const FrameComponent& component = Decoder.Components[0];
    Decoder.CurrentQuant = &Decoder.QuantSlots[component.QuantSlot];
    Bytes out;
    for (uint32_t block = 0; block < uint32_t(Decoder.McuRows) * Decoder.McusPerRow; ++block) {
        Decoder.BlockOffset = 0;
        DecodeBlock(Decoder.DcTrees[component.DcTree], Decoder.AcTrees[component.AcTree]);
        if (Decoder.DcOnly)
            FillDcOnlyBlock();
        else
            InverseDct();
        for (uint16_t i = 0; i < 64; ++i) out.push_back(FarByte(BlockRowBuffer, i));
    }
    return out;
}

}  // namespace

TEST_P(StoredPictureTest, HasTheOneMarkerLayoutAndItsByteCount) {
    const StoredPicture& p = GetParam();
    ASSERT_EQ(stream.size(), p.Bytes);
    ASSERT_EQ(Word(stream, 0), 0xFFD8u);

    size_t at = ExpectSegment(stream, 2, 0xC0, 11);
    const Bytes frame(stream.begin() + 6, stream.begin() + 6 + 9);
    EXPECT_EQ(frame, (Bytes{8, uint8_t(p.Height >> 8), uint8_t(p.Height), uint8_t(p.Width >> 8),
                            uint8_t(p.Width), 1, 0, 0x11, 0}));

    size_t dqt = at;
    at = ExpectSegment(stream, at, 0xDB, 131);
    EXPECT_EQ(stream[dqt + 4], 0x10) << "table 0 with 16-bit entries";

    size_t dht = at;
    at = ExpectSegment(stream, at, 0xC4, Word(stream, at + 2));
    size_t table = ExpectHuffmanTable(stream, dht + 4, 0x00);
    EXPECT_EQ(ExpectHuffmanTable(stream, table, 0x10), at) << "DC table 0, then AC table 0, nothing else";

    size_t sos = at;
    at = ExpectSegment(stream, at, 0xDA, 8);
    EXPECT_EQ(Bytes(stream.begin() + sos + 4, stream.begin() + at), (Bytes{1, 0, 0x00, 0, 63, 0}));

    // Coded data holds no marker but stuffed 0xFF 0x00; then only fill bytes and EOI.
    size_t end = stream.size() - 2;
    EXPECT_EQ(Word(stream, end), 0xFFD9u);
    size_t fill = end;
    while (fill > at && stream[fill - 1] == 0xFF) --fill;
    for (size_t i = at; i < fill; ++i)
        if (stream[i] == 0xFF) {
            EXPECT_EQ(stream[++i], 0x00) << "marker inside the coded data at " << i;
        }
    EXPECT_GT(fill, at + 10);
}

TEST_P(StoredPictureTest, DecodesToItsSizeAndToTheArt) {
    const StoredPicture& p = GetParam();
    Image* image = DecodeJpeg(stream.data(), static_cast<uint16_t>(stream.size()));
    ASSERT_EQ(image->Width, p.Width);
    ASSERT_EQ(image->Height, p.Height);
    // The stream carries the drawing: on average within a few grey levels of it.
    GreyPicture art = p.Draw();
    double error = 0.0;
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            double drawn = std::fmin(255.0, std::fmax(0.0, art.At(x, y)));
            error += std::fabs(FarByte(image->Pixels, uint16_t(y * p.Width + x)) - drawn);
        }
    EXPECT_LT(error / (p.Width * p.Height), 8.0);
}

TEST_P(StoredPictureTest, NoSampleReachesTheEndsOfTheClampingTable) {
    // A shifted value at or beyond -168 or 167 takes an outermost entry: swapping the two
    // would change the block.
    Bytes normal = BlockOutputs(stream, 0, 255);
    Bytes swapped = BlockOutputs(stream, 255, 0);
    ASSERT_EQ(normal.size(), swapped.size());
    size_t differing = 0;
    for (size_t i = 0; i < normal.size(); ++i) differing += normal[i] != swapped[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredPictureTest, ::testing::ValuesIn(Pictures),
                         [](const auto& info) {
                             std::string name = info.param.FileName;
                             return name.substr(0, name.find('.'));
                         });

TEST(StoredFigure, PreparedLeavesNoSpecklesOnItsBackground) {
    PcReset(true, 448);
    InitPictureDecoding();
    Bytes stream = ReadStoredFile("figure.jpg");
    Image* figure = DecodeJpeg(stream.data(), static_cast<uint16_t>(stream.size()));
    figure->Transparent = 1;
    RemapToRamp(0, *figure);
    Despeckle(*figure);
    // Background further than two pixels from the drawn figure must end up transparent.
    GreyPicture art = DrawFigure();
    auto drawnNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < art.Width && v < art.Height && !art.SeeThrough[v * art.Width + u])
                    return true;
            }
        return false;
    };
    int speckles = 0;
    for (int y = 0; y < art.Height; ++y)
        for (int x = 0; x < art.Width; ++x)
            if (!drawnNear(x, y) && FarByte(figure->Pixels, uint16_t(y * art.Width + x)) != 0) ++speckles;
    EXPECT_EQ(speckles, 0);
}
