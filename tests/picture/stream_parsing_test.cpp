// The marker walk: what it passes over, tables into their slots, the block grid, every refusal.
#include <functional>

#include "picture/decode_jpeg.h"
#include "picture/internal/byte_source.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/stream_parsing.h"
#include "picture/internal/stream_refusal.h"
#include "picture_test_support.h"

namespace {

using StreamParsingTest = PictureTest;

Bytes Dht(uint8_t tcTh, const Bytes& bits, const Bytes& symbols) { return Segment(0xC4, HuffTablePayload(tcTh, bits, symbols)); }
Bytes Dqt(uint8_t pqTq, uint16_t value) { return Segment(0xDB, QuantTablePayload(pqTq, value)); }

Bytes Variant(const std::function<void(SmallStream&)>& change) {
    SmallStream s;
    change(s);
    return s.Build();
}

void ExpectGreyPicture(const Bytes& stream, uint16_t width = 8, uint16_t height = 8) {
    Image* image = nullptr;
    ASSERT_EQ(RefusalOf([&] { image = Decode(stream); }), nullptr);
    EXPECT_EQ(image->Width, width);
    EXPECT_EQ(image->Height, height);
    EXPECT_EQ(PixelsOf(*image), Bytes(static_cast<size_t>(width) * height, 128));
}

TEST_F(StreamParsingTest, TheSmallStreamDecodes) { ExpectGreyPicture(SmallStream().Build()); }

TEST_F(StreamParsingTest, AcceptsWhatTheMarkerWalkPassesOver) {
    const std::pair<const char*, std::function<void(SmallStream&)>> variants[] = {
        {"progressive frame read as baseline", [](SmallStream& s) { s.Frame[1] = 0xC2; }},
        {"arithmetic frame read as baseline", [](SmallStream& s) { s.Frame[1] = 0xC9; }},
        {"SOF15 skipped like APPn", [](SmallStream& s) { s.Tables = Join({Segment(0xCF, {1, 2, 3}), s.Tables}); }},
        {"APP0, COM and DNL skipped", [](SmallStream& s) {
             s.Tables = Join({Segment(0xE0, {'J', 'F', 'I', 'F', 0}), Segment(0xFE, {}), Segment(0xDC, {0, 8}), s.Tables});
         }},
        {"RST, TEM, fill bytes, a stuffed pair and stray bytes between segments", [](SmallStream& s) {
             s.Tables = Join({{0xFF, 0xD3, 0xFF, 0x01, 0x12, 0xFF, 0x00, 0x34, 0xFF, 0xFF, 0xFF}, s.Tables});
             s.Scan = Join({{0x00, 0xFF, 0xFF}, s.Scan});
         }},
        {"no EOI", [](SmallStream& s) { s.Eoi.clear(); }},
        {"DC and AC tables in one DHT", [](SmallStream& s) {
             s.Tables = Join({Dqt(0x00, 1), Segment(0xC4, Join({HuffTablePayload(0x00, {1}, {0}), HuffTablePayload(0x10, {1}, {0})}))});
         }},
        {"two-byte and one-byte tables in one DQT", [](SmallStream& s) {
             s.Tables = Join({Segment(0xDB, Join({QuantTablePayload(0x11, 300), QuantTablePayload(0x00, 1)})),
                              Dht(0x00, {1}, {0}), Dht(0x10, {1}, {0})});
         }},
        {"DRI 0", [](SmallStream& s) { s.Tables = Join({s.Tables, Segment(0xDD, {0, 0})}); }},
    };
    for (const auto& [what, change] : variants) {
        SCOPED_TRACE(what);
        ExpectGreyPicture(Variant(change));
    }
}

TEST_F(StreamParsingTest, ReadsTablesIntoTheirSlots) {
    Bytes stream = Variant([](SmallStream& s) {
        s.Tables = Join({Segment(0xDB, Join({QuantTablePayload(0x11, 300), QuantTablePayload(0x03, 7)})),
                         Segment(0xC4, Join({HuffTablePayload(0x02, {1}, {0}), HuffTablePayload(0x13, {0, 1}, {0})})),
                         Segment(0xDD, {0x12, 0x34})});
        s.Frame = Segment(0xC0, FramePayload(8, 8, 0x11, 2));
    });
    StartByteSource(stream.data(), static_cast<uint16_t>(stream.size()));
    ASSERT_EQ(RefusalOf([] { ReadHeader(); }), nullptr);
    EXPECT_EQ(Decoder.TablesDefined, 2);
    EXPECT_EQ(Decoder.RestartInterval, 0x1234);
    EXPECT_EQ(Decoder.QuantSlots[1].Entries[0], (300 * 16384) >> 12);
    EXPECT_EQ(Decoder.QuantSlots[3].Entries[9], (7 * 31521) >> 12);
    for (uint16_t entry : Decoder.QuantSlots[2].Entries) EXPECT_EQ(entry, 1) << "an unfilled slot keeps plain 1s";
    EXPECT_EQ(Decoder.DcTrees[2].Written, 2);
    EXPECT_EQ(Decoder.AcTrees[3].Written, 3);
    EXPECT_EQ(Decoder.Components[0].QuantSlot, 2);
}

TEST_F(StreamParsingTest, ComputesTheBlockGrid) {
    const struct { uint16_t W, H, PerRow, Rows; } grids[] = {
        {197, 200, 25, 25}, {253, 190, 32, 24}, {113, 16, 15, 2}, {74, 32, 10, 4}, {1, 65535, 1, 8192}};
    for (auto g : grids) {
        Bytes stream = Variant([&](SmallStream& s) { s.Frame = Segment(0xC0, FramePayload(g.W, g.H)); });
        StartByteSource(stream.data(), static_cast<uint16_t>(stream.size()));
        ASSERT_EQ(RefusalOf([] { ReadHeader(); StartScan(); }), nullptr);
        EXPECT_EQ(Decoder.McusPerRow, g.PerRow) << g.W;
        EXPECT_EQ(Decoder.McuRows, g.Rows) << g.H;
    }
}

struct RefusalCase {
    const char* What;
    std::function<void(SmallStream&)> Change;
    const char* Reason;
};

TEST_F(StreamParsingTest, RefusesEveryStreamItCannotTake) {
    Bytes twoTables = Join({HuffTablePayload(0x00, {1}, {0}), HuffTablePayload(0x10, {1}, {0})});
    const RefusalCase cases[] = {
        {"no SOI first", [](SmallStream& s) { s.Soi = {0xFF, 0xD9}; }, "stream does not start with SOI"},
        {"SOI not at the very start", [](SmallStream& s) { s.Soi = {0x00, 0xFF, 0xD8}; }, "stream does not start with SOI"},
        {"DHT class byte 0x04", [](SmallStream& s) { s.Tables = Join({s.Tables, Dht(0x04, {1}, {0})}); },
         "DHT class or slot outside 0..3 and 16..19"},
        {"DHT class byte 0x20", [](SmallStream& s) { s.Tables = Join({s.Tables, Dht(0x20, {1}, {0})}); },
         "DHT class or slot outside 0..3 and 16..19"},
        {"DQT slot 4", [](SmallStream& s) { s.Tables = Join({s.Tables, Dqt(0x04, 1)}); }, "DQT slot above 3"},
        {"DRI length 5", [](SmallStream& s) { s.Tables = Join({s.Tables, Segment(0xDD, {0, 4, 0})}); }, "DRI length not 4"},
        {"Lf one too long", [](SmallStream& s) { s.Frame = Segment(0xC0, Join({FramePayload(8, 8), {0}})); },
         "frame header length does not match its components"},
        {"Y = 0", [](SmallStream& s) { s.Frame = Segment(0xC0, FramePayload(8, 0)); }, "frame height 0"},
        {"Nf = 0", [](SmallStream& s) { s.Frame = Segment(0xC0, {8, 0, 8, 0, 8, 0}); },
         "frame with 0 or more than 4 components"},
        {"Nf = 5", [](SmallStream& s) {
             s.Frame = Segment(0xC0, {8, 0, 8, 0, 8, 5, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0, 4, 0x11, 0, 5, 0x11, 0});
         }, "frame with 0 or more than 4 components"},
        {"frame slot 4", [](SmallStream& s) { s.Frame = Segment(0xC0, FramePayload(8, 8, 0x11, 4)); },
         "frame component names a quantisation slot above 3"},
        {"X = 0", [](SmallStream& s) { s.Frame = Segment(0xC0, FramePayload(0, 8)); }, "frame width 0"},
        {"three components", [](SmallStream& s) {
             s.Frame = Segment(0xC0, {8, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
         }, "frame with more than one component"},
        {"EOI instead of SOS", [](SmallStream& s) { s.Scan = {0xFF, 0xD9}; }, "no SOS after the frame header"},
        {"Ls one too long", [](SmallStream& s) { s.Scan = Segment(0xDA, Join({ScanPayload(), {0}})); },
         "scan header length does not match its components"},
        {"Ns = 5", [](SmallStream& s) { s.Scan = Segment(0xDA, {5, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 63, 0}); },
         "scan header length does not match its components"},
        {"Ns = 2", [](SmallStream& s) { s.Scan = Segment(0xDA, {2, 1, 0, 1, 0, 0, 63, 0}); },
         "scan and frame differ in their number of components"},
        {"scan id 2", [](SmallStream& s) { s.Scan = Segment(0xDA, ScanPayload(0x00, 2)); },
         "scan component matches no frame component"},
        {"scan DC slot 4", [](SmallStream& s) { s.Scan = Segment(0xDA, ScanPayload(0x40)); },
         "scan component names a Huffman slot above 3"},
        {"scan AC slot 5", [](SmallStream& s) { s.Scan = Segment(0xDA, ScanPayload(0x05)); },
         "scan component names a Huffman slot above 3"},
        {"no DHT", [](SmallStream& s) { s.Tables = Dqt(0x00, 1); }, "no Huffman table before the scan"},
        {"H = 2", [](SmallStream& s) { s.Frame = Segment(0xC0, FramePayload(8, 8, 0x21)); }, "not one component sampled 1x1"},
        {"V = 0", [](SmallStream& s) { s.Frame = Segment(0xC0, FramePayload(8, 8, 0x10)); }, "not one component sampled 1x1"},
        {"stream ends in the frame header", [](SmallStream& s) { s.Frame.resize(7); s.Scan.clear(); s.Data.clear(); s.Eoi.clear(); },
         "header read past the end of the stream"},
        {"stream ends before any frame", [](SmallStream& s) { s.Frame.clear(); s.Scan.clear(); s.Data.clear(); s.Eoi.clear(); },
         "header read past the end of the stream"},
        {"APP1 longer than the stream", [](SmallStream& s) { s.Tables = Join({s.Tables, {0xFF, 0xE1, 0xFF, 0xF0}}); },
         "segment skip past the end of the stream"},
        {"APP1 length 1", [](SmallStream& s) { s.Tables = Join({s.Tables, {0xFF, 0xE1, 0x00, 0x01}}); }, "segment length below 2"},
        {"DHT length 0", [](SmallStream& s) { s.Tables = Join({s.Tables, {0xFF, 0xC4, 0x00, 0x00}}); }, "segment length below 2"},
        {"DHT length one short", [&](SmallStream& s) {
             Bytes dht = Segment(0xC4, twoTables);
             dht[3] -= 1;
             s.Tables = Join({Dqt(0x00, 1), dht});
         }, "DHT length does not match its tables"},
        {"DHT length one long", [&](SmallStream& s) {
             Bytes dht = Segment(0xC4, twoTables);
             dht[3] += 1;
             s.Tables = Join({Dqt(0x00, 1), dht});
         }, "DHT length does not match its tables"},
        {"DQT length 66", [](SmallStream& s) {
             Bytes dqt = Dqt(0x00, 1);
             dqt[3] -= 1;
             s.Tables = Join({dqt, s.Tables});
         }, "DQT length does not match its tables"},
        {"BITS summing to 257", [](SmallStream& s) {
             s.Tables = Join({s.Tables, Dht(0x10, {0, 0, 0, 0, 0, 0, 0, 0, 200, 57}, Bytes(257, 0))});
         }, "DHT table with more than 256 symbols"},
        {"DC tree too large for its slot", [](SmallStream& s) { s.Tables = Join({s.Tables, Dht(0x01, {0, 0, 0, 0, 30}, Bytes(30, 0))}); },
         "Huffman tree needs more nodes than its slot holds"},
        {"AC tree needing an offset above 255", [](SmallStream& s) {
             s.Tables = Join({s.Tables, Dht(0x11, {0, 0, 0, 0, 0, 0, 0, 255, 1}, Bytes(256, 0))});
         }, "Huffman tree needs an offset above 255"},
        {"marker inside the data", [](SmallStream& s) { s.Data = {0xFF, 0xD0}; }, "marker inside the entropy-coded data"},
        {"the free all-ones DC code", [](SmallStream& s) { s.Data = {0xFF, 0x00}; }, "Huffman code leads into a node never written"},
        {"DC size 17", [](SmallStream& s) { s.Tables = Join({Dqt(0x00, 1), Dht(0x00, {1}, {17}), Dht(0x10, {1}, {0})}); },
         "DC difference size above 16"},
    };
    for (const RefusalCase& c : cases) {
        Bytes stream = Variant(c.Change);
        const char* reason = RefusalOf([&] { Decode(stream); });
        ASSERT_NE(reason, nullptr) << c.What;
        EXPECT_STREQ(reason, c.Reason) << c.What;
    }
}

TEST_F(StreamParsingTest, ASlotNoTableHasFilledRefusesTheScan) {
    Decoder.AcTrees[2].Written = 0;
    Bytes stream = Variant([](SmallStream& s) { s.Scan = Segment(0xDA, ScanPayload(0x02)); });
    EXPECT_STREQ(RefusalOf([&] { Decode(stream); }), "Huffman slot that no table has filled");
}

using StreamParsingDeathTest = StreamParsingTest;

TEST_F(StreamParsingDeathTest, ARefusedStreamEndsTheProgramSilentlyWithCode0) {
    for (const Bytes& stream : {Variant([](SmallStream& s) { s.Soi = {0, 0}; }),
                                Variant([](SmallStream& s) { s.Data = {0xFF, 0xD9}; })}) {
        EXPECT_EXIT({ RefusalHook = nullptr; Decode(stream); std::exit(3); }, ::testing::ExitedWithCode(0), "^$");
    }
}

}  // namespace
