// Bits and blocks: signed differences, stuffed zeros, EOB, ZRL, long runs and refusals.
#include <string>

#include "picture/internal/byte_source.h"
#include "picture/internal/decoding_tables.h"
#include "picture/internal/huffman_decoding.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture_test_support.h"

namespace {

using FetchScanByteTest = PictureTest;
using ReceiveExtendTest = PictureTest;

// Packs '0'/'1' characters (others ignored) most significant first, padded with 1s.
Bytes Pack(const std::string& bits) {
    Bytes out;
    int n = 0;
    unsigned current = 0;
    for (char c : bits) {
        if (c != '0' && c != '1') continue;
        current = current << 1 | (c == '1');
        if (++n == 8) {
            out.push_back(static_cast<uint8_t>(current));
            // In scan data a 0xFF followed by anything but 0x00 reads as a marker, so each full
            // 0xFF byte gets its stuffed zero.
            if (current == 0xFF) out.push_back(0x00);
            n = 0;
            current = 0;
        }
    }
    if (n > 0) {
        // The bits left over move to the top and the free low bits become 1. "010" gives 0x40 |
        // 0x1F = 0x5F.
        out.push_back(static_cast<uint8_t>(current << (8 - n) | ((1u << (8 - n)) - 1)));
        // Padding can itself produce 0xFF, as it does for "1111", and that byte needs the stuffed
        // zero too.
        if (out.back() == 0xFF) out.push_back(0x00);
    }
    return out;
}

TEST_F(ReceiveExtendTest, GivesTheSignedDifference) {
    struct Case {
        uint16_t Size;
        const char* Bits;
        int16_t Value;
    };
    // A leading 1 bit means the value stands as read, a leading 0 bit that 2^size - 1 is taken
    // off: 010 is 2 - 7 = -5. At size 16 the result wraps: 0 - 65535 becomes 1, and 32767 - 65535
    // is -32768.
    const Case cases[] = {
        {3, "010", -5}, {3, "110", 6}, {1, "0", -1}, {1, "1", 1}, {3, "000", -7}, {3, "100", 4},
        {11, "00000000000", -2047}, {11, "11111111111", 2047},
        {16, "1000000000000000", -32768}, {16, "0000000000000000", 1},  // 16-bit arithmetic
        {16, "0111111111111111", -32768},
    };
    for (const Case& c : cases) {
        Bytes data = Pack(c.Bits);
        StartBits(data);
        EXPECT_EQ(ReceiveExtend(c.Size), c.Value) << c.Bits;
    }
}

TEST_F(ReceiveExtendTest, TakesBitsAcrossBytesAsNextBitWould) {
    Bytes data = Pack("101 1100110011110000 1");
    StartBits(data);
    EXPECT_EQ(NextBit(), 1u);
    EXPECT_EQ(NextBit(), 0u);
    EXPECT_EQ(NextBit(), 1u);
    // After three single bits the 16 bits run from the first byte through the second into the
    // third. Their leading bit is 1, so no offset is taken off.
    EXPECT_EQ(ReceiveExtend(16), static_cast<int16_t>(0b1100110011110000));
    // The 16-bit value ends in 0, so a read that stopped one bit short would give 0 here.
    EXPECT_EQ(NextBit(), 1u);
}

TEST_F(FetchScanByteTest, DropsTheStuffedZeroEvenAcrossARefill) {
    // At position 0 the window holds one byte, so the 0x00 comes from the refill.
    Bytes data{0xFF, 0x00, 0xAB};
    StartBits(data);
    FetchScanByte();
    EXPECT_EQ(Decoder.CurrentByte, 0xFF);
    FetchScanByte();
    EXPECT_EQ(Decoder.CurrentByte, 0xAB);

    // The same 0xFF with a byte other than 0x00 behind it is a marker, which a fetch in the middle
    // of the data must refuse.
    Bytes marker{0xFF, 0xD9};
    StartBits(marker);
    EXPECT_STREQ(RefusalOf([] { FetchScanByte(); }), "marker inside the entropy-coded data");
}

// Decodes blocks with two small trees whose codes are all four bits long, so the symbol at index i
// has the code i. 13 of the 16 DC codes and 8 of the 16 AC codes are taken, which leaves 1111 free
// in both for the refusal test.
class BlockTest : public PictureTest {
protected:
    // DC sizes 0..11 and 17 with four-bit codes 0000.., AC symbols likewise.
    void SetUp() override {
        PictureTest::SetUp();
        dc.Capacity = DcTreeNodes;
        ac.Capacity = AcTreeNodes;
        Bytes dcBits{0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Bytes dcSymbols{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 17};
        Bytes acBits{0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        Bytes acSymbols{0x00, 0x01, 0x02, 0xF0, 0xF1, 0xF2, 0x20, 0x13};
        BuildHuffTree(dcBits.data(), dcSymbols.data(), dc);
        BuildHuffTree(acBits.data(), acSymbols.data(), ac);
        ResetScanState();
        // 99 marks coefficients that no block has written, so a test can tell a value left alone
        // from one set to 0.
        for (int16_t& c : Decoder.Coefficients) c = 99;
    }
    // Gives the index as four binary digits, highest first: Code(12) is "1100".
    static std::string Code(int index) {
        std::string s;
        for (int i = 3; i >= 0; --i) s += (index >> i & 1) ? '1' : '0';
        return s;
    }
    // Codes: DC size s -> Code(s) (size 17 -> Code(12)); AC symbols in the order above.
    static std::string Eob() { return Code(0); }
    static std::string Ac01() { return Code(1); }
    static std::string Zrl() { return Code(3); }
    static std::string AcF1() { return Code(4); }
    static std::string AcF2() { return Code(5); }
    static std::string Ac20() { return Code(6); }
    HuffTree dc{};
    HuffTree ac{};
};

TEST_F(BlockTest, DcSymbolZeroReadsNoFurtherBitsAndEobMakesTheBlockDcOnly) {
    // Two blocks back to back: a difference of 0 with EOB, then size 2 with bits 11, a difference
    // of 3, with EOB. Had the first block read a bit after its size 0, the second would start out
    // of step.
    Bytes data = Pack(Code(0) + Eob() + Code(2) + "11" + Eob());
    StartBits(data);
    DecodeBlock(dc, ac);
    EXPECT_TRUE(Decoder.DcOnly);
    EXPECT_EQ(Decoder.Coefficients[0], 0);
    EXPECT_EQ(Decoder.Coefficients[1], 99) << "a DC-only block leaves the AC coefficients alone";
    DecodeBlock(dc, ac);
    EXPECT_EQ(Decoder.Coefficients[0], 3);
    EXPECT_EQ(Decoder.DcPredictors[0], 3);
}

TEST_F(BlockTest, FirstSymbolWithSizeZeroAndARunEndsTheBlockLikeEob) {
    // Ac20 is the symbol 0x20, a run of 2 with size 0. The second block follows it directly, so
    // its -1 comes out right only if that symbol took no bits of its own.
    Bytes data = Pack(Code(1) + "1" + Ac20() + Code(1) + "0" + Eob());
    StartBits(data);
    DecodeBlock(dc, ac);
    EXPECT_TRUE(Decoder.DcOnly);
    EXPECT_EQ(Decoder.Coefficients[0], 1);
    DecodeBlock(dc, ac);
    EXPECT_EQ(Decoder.Coefficients[0], 0) << "predictor 1 plus difference -1";
}

TEST_F(BlockTest, ZrlAt49EndsTheBlock) {
    // Runs of 15 put values at 16, 32 and 48; the ZRL then takes k from 49 to 65.
    Bytes data = Pack(Code(0) + AcF1() + "1" + AcF1() + "0" + AcF1() + "1" + Zrl() + Code(1) + "1" + Eob());
    StartBits(data);
    DecodeBlock(dc, ac);
    EXPECT_FALSE(Decoder.DcOnly);
    for (int k = 1; k < 64; ++k) {
        // The fixture filled the coefficients with 99, so the zeros between the three values show
        // that a block with AC values clears the positions it skips.
        int expected = k == 16 || k == 48 ? 1 : k == 32 ? -1 : 0;
        EXPECT_EQ(Decoder.Coefficients[k], expected) << k;
    }
    DecodeBlock(dc, ac);
    EXPECT_EQ(Decoder.Coefficients[0], 1) << "the next block starts right after the ZRL";
}

TEST_F(BlockTest, ARunPast63ReadsAndDropsItsValue) {
    // From k = 49 a run of 15 puts k at 64: its two bits are read, the value dropped.
    Bytes data = Pack(Code(0) + AcF1() + "1" + AcF1() + "1" + AcF1() + "1" + AcF2() + "10" + Code(1) + "1" + Eob());
    StartBits(data);
    DecodeBlock(dc, ac);
    // The dropped value was bits 10, which is 2. It must not land on the last coefficient, 63, in
    // place of the position 64 it was meant for.
    EXPECT_EQ(Decoder.Coefficients[63], 0);
    DecodeBlock(dc, ac);
    // The next block gives 1 only if both bits of the dropped value were consumed.
    EXPECT_EQ(Decoder.Coefficients[0], 1);
}

TEST_F(BlockTest, RefusesDcSizesAbove16AndCodesIntoUnwrittenNodes) {
    // Code(12) stands for the symbol 17, one more than the 16 bits a difference may have.
    Bytes size17 = Pack(Code(12));
    StartBits(size17);
    EXPECT_STREQ(RefusalOf([&] { DecodeBlock(dc, ac); }), "DC difference size above 16");

    // The last DC code given out is 1100, so 1111 runs off the written nodes.
    Bytes freeCode = Pack("1111");
    StartBits(freeCode);
    EXPECT_STREQ(RefusalOf([&] { DecodeBlock(dc, ac); }), "Huffman code leads into a node never written");

    // A tree with no table has a refusal reason of its own, apart from the one for a free code in
    // a filled tree.
    HuffTree empty{};
    empty.Capacity = DcTreeNodes;
    StartBits(freeCode);
    EXPECT_STREQ(RefusalOf([&] { DecodeSymbol(empty); }), "Huffman slot that no table has filled");
}

}  // namespace
