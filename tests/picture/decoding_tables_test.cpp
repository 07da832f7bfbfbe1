// The fixed tables, Huffman trees against the canonical codes, and the scaled quantisers.
#include <cmath>
#include <string>

#include "picture/internal/decoding_tables.h"
#include "picture_test_support.h"

namespace {

using AanScaleTest = PictureTest;
using BuildHuffTreeTest = PictureTest;
using ScaleQuantTableTest = PictureTest;
using ZigZagTest = PictureTest;

TEST_F(AanScaleTest, IsTheRoundedProductOfTheScaleFactors) {
    for (int u = 0; u < 8; ++u) {
        for (int v = 0; v < 8; ++v) {
            // Scale factor of the AAN transform: 1 for index 0, otherwise sqrt(2) * cos(k * pi /
            // 16). The table keeps 14 fractional bits, so 16384 stands for 1.0, and s(0) * s(1) =
            // 1.38704 becomes 22725.
            auto s = [](int k) { return k == 0 ? 1.0L : std::sqrt(2.0L) * std::cos(k * 3.14159265358979323846L / 16); };
            EXPECT_EQ(AanScale[8 * u + v], std::lround(16384 * s(u) * s(v))) << u << "," << v;
        }
    }
}

TEST_F(ZigZagTest, WalksTheAntiDiagonalsAndInvertsExactly) {
    for (int k = 0; k < 64; ++k) EXPECT_EQ(InverseZigZag[ZigZag[k]], k);
    // Consecutive coefficients are neighbours in the block, one step along a diagonal
    // or one step along an edge.
    for (int k = 1; k < 64; ++k) {
        // du is the step in rows and dv the step in columns. Steps along an edge may go only
        // forwards, which is why their sum must be 1 and not -1: from 0 to 1 is du 0, dv 1, and
        // the next step, from 1 to 8, is du 1, dv -1.
        int du = ZigZag[k] / 8 - ZigZag[k - 1] / 8, dv = ZigZag[k] % 8 - ZigZag[k - 1] % 8;
        EXPECT_TRUE((du == 1 && dv == -1) || (du == -1 && dv == 1) || (du + dv == 1 && du * dv == 0)) << k;
    }
}

// T.81 Annex C: sizes and codes in counting order.
struct Code {
    unsigned Bits;
    int Length;
};
// Codes of one length are consecutive numbers, and the next code is doubled on the way to each
// longer length. Counts {0, 2, 3} give 00 and 01, then 100, 101 and 110. All 16 counts must be
// present, since each length is looked up.
std::vector<Code> CanonicalCodes(const Bytes& bits) {
    std::vector<Code> codes;
    unsigned code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < bits[length - 1]; ++i) codes.push_back({code++, length});
        code <<= 1;
    }
    return codes;
}

// The node a code leads to, or -1 when it leaves the nodes written.
int Walk(const HuffTree& tree, unsigned code, int length) {
    // Nodes hold offsets relative to themselves: entry 0 is added for a 0 bit, entry 1 for a 1
    // bit. A leaf has 0 in entry 0 and its symbol in entry 1.
    int n = 0;
    for (int i = length - 1; i >= 0; --i) {
        // The root is exempt, so an unfilled tree is not mistaken for a leaf. There Written is 0
        // and the first step returns -1.
        if (tree.Nodes[n][0] == 0 && n != 0) return -2;  // a leaf before the code ended
        n += tree.Nodes[n][(code >> i) & 1];
        // Written is the limit, not Capacity, because nodes beyond it may still hold an earlier
        // table.
        if (n >= tree.Written) return -1;
    }
    return n;
}

void ExpectCanonical(const Bytes& bits, const Bytes& symbols, const HuffTree& tree) {
    auto codes = CanonicalCodes(bits);
    ASSERT_EQ(codes.size(), symbols.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        int n = Walk(tree, codes[i].Bits, codes[i].Length);
        ASSERT_GE(n, 0) << "symbol " << i;
        // Reaching a written node is not enough: an inner node would mean that the code is a
        // prefix of a longer one.
        EXPECT_EQ(tree.Nodes[n][0], 0) << "symbol " << i;
        EXPECT_EQ(tree.Nodes[n][1], symbols[i]) << "symbol " << i;
    }
}

// BuildHuffTree checks its node count against Capacity, so the slot's size must be set before a
// table is built into it.
HuffTree AcSlot() {
    HuffTree tree{};
    tree.Capacity = AcTreeNodes;
    return tree;
}

TEST_F(BuildHuffTreeTest, GivesTheCodesOfTheNineSymbolTable) {
    HuffTree tree = AcSlot();
    // Entry i counts the codes of length i + 1: two of length 2, three of length 3 and one each of
    // lengths 4 to 7, nine in all.
    Bytes bits{0, 2, 3, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes symbols{10, 11, 12, 13, 14, 15, 16, 17, 18};
    ASSERT_EQ(RefusalOf([&] { BuildHuffTree(bits.data(), symbols.data(), tree); }), nullptr);
    const std::pair<const char*, int> expected[] = {
        {"00", 10}, {"01", 11}, {"100", 12}, {"101", 13}, {"110", 14},
        {"1110", 15}, {"11110", 16}, {"111110", 17}, {"1111110", 18}};
    for (auto [code, symbol] : expected) {
        std::string c = code;
        // The number loses the leading zeros of a code such as "00", so the length is passed on
        // its own.
        int n = Walk(tree, std::stoul(c, nullptr, 2), static_cast<int>(c.size()));
        ASSERT_GE(n, 0) << code;
        EXPECT_EQ(tree.Nodes[n][0], 0) << code;
        EXPECT_EQ(tree.Nodes[n][1], symbol) << code;
    }
    EXPECT_EQ(Walk(tree, 0b1111111, 7), -1) << "the all-ones code is free";
    // Pre-order layout: every inner node's 0-child is the next node.
    for (int n = 0; n < tree.Written; ++n)
        if (tree.Nodes[n][0] != 0) { EXPECT_EQ(tree.Nodes[n][0], 1) << n; }
}

TEST_F(BuildHuffTreeTest, MatchesTheCanonicalCodesOfTheUsualTables) {
    // The luminance DC and AC tables of T.81 Annex K.
    Bytes dcBits{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    Bytes dcSymbols{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Bytes acBits{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D};
    Bytes acSymbols;
    // These are not the annex's symbols. As 7 is odd, the 162 values stay distinct modulo 256, so
    // a symbol placed at the wrong leaf is noticed.
    for (int i = 0; i < 162; ++i) acSymbols.push_back(static_cast<uint8_t>(i * 7 + 1));
    HuffTree dc{};
    dc.Capacity = DcTreeNodes;
    HuffTree ac = AcSlot();
    ASSERT_EQ(RefusalOf([&] { BuildHuffTree(dcBits.data(), dcSymbols.data(), dc); }), nullptr);
    ASSERT_EQ(RefusalOf([&] { BuildHuffTree(acBits.data(), acSymbols.data(), ac); }), nullptr);
    ExpectCanonical(dcBits, dcSymbols, dc);
    ExpectCanonical(acBits, acSymbols, ac);
}

TEST_F(BuildHuffTreeTest, ReplacesTheSlotsEarlierTable) {
    HuffTree tree = AcSlot();
    Bytes wide{0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes narrow{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes symbols(20, 5);
    ASSERT_EQ(RefusalOf([&] { BuildHuffTree(wide.data(), symbols.data(), tree); }), nullptr);
    ASSERT_EQ(RefusalOf([&] { BuildHuffTree(narrow.data(), symbols.data(), tree); }), nullptr);
    // One code of length 1 needs the root and one leaf. The free code 1 leads to node 2, which the
    // wider table filled before, so only the Written limit keeps it out of reach.
    EXPECT_EQ(tree.Written, 2);
    EXPECT_EQ(Walk(tree, 1, 1), -1) << "nodes of the earlier table are not walked";
}

TEST_F(BuildHuffTreeTest, RefusesTablesThatDoNotFitTheNodeLayout) {
    struct Case {
        const char* What;
        bool Dc;
        Bytes Bits;
        const char* Reason;
    };
    // The first two ask for more codes than the length has: 3 of 2, and 17 of 16. The 30 DC codes
    // are valid as a code (32 would fit) but take 30 leaves and 30 inner nodes. In the last case
    // the root's 0 side is a full subtree of 128 leaves and 127 inner nodes, so the root's offset
    // for a 1 bit would have to be 1 + 255 = 256.
    const Case cases[] = {
        {"three codes of length 1", false, {3}, "Huffman code lengths do not fit a tree of 16-bit codes"},
        {"17 codes of length 4", false, {0, 0, 0, 17}, "Huffman code lengths do not fit a tree of 16-bit codes"},
        {"30 DC codes of length 5", true, {0, 0, 0, 0, 30}, "Huffman tree needs more nodes than its slot holds"},
        {"255 codes of length 8 and one of 9", false, {0, 0, 0, 0, 0, 0, 0, 255, 1},
         "Huffman tree needs an offset above 255"},
    };
    Bytes symbols(256, 1);
    for (const Case& c : cases) {
        HuffTree tree = AcSlot();
        if (c.Dc) tree.Capacity = DcTreeNodes;
        Bytes bits = c.Bits;
        // BuildHuffTree gets a bare pointer to the counts, so the short lists above are filled up
        // to all 16 lengths. The 256 symbols cover the largest case, 255 + 1.
        bits.resize(16, 0);
        const char* reason = RefusalOf([&] { BuildHuffTree(bits.data(), symbols.data(), tree); });
        ASSERT_NE(reason, nullptr) << c.What;
        EXPECT_STREQ(reason, c.Reason) << c.What;
        EXPECT_EQ(tree.Written, 0) << c.What << ": a refused table leaves nothing to walk";
    }
}

TEST_F(ScaleQuantTableTest, TruncatesTheScaledQuantiserInNaturalOrder) {
    uint16_t ones[64];
    // With quantisers of 1 each entry is just AanScale >> 12, which lays the truncation bare:
    // 22725 / 4096 is 5.55 and gives 5.
    std::fill(std::begin(ones), std::end(ones), 1);
    QuantTable slot{};
    ScaleQuantTable(ones, slot);
    EXPECT_EQ(slot.Entries[0], 4);   // 16384 >> 12
    EXPECT_EQ(slot.Entries[63], 0);  // 1247 >> 12
    EXPECT_EQ(slot.Entries[1], 5);   // 22725 >> 12, not rounded to 6

    uint16_t raw[64];
    // Raw quantisers come in zig-zag order. Making each one its position plus 1 gives every
    // position its own value, so a mix-up of the two orders changes the entries.
    for (int k = 0; k < 64; ++k) raw[k] = static_cast<uint16_t>(k + 1);
    raw[InverseZigZag[9]] = 65535;  // a two-byte entry: the 32-bit product keeps its low 16 bits after the shift
    ScaleQuantTable(raw, slot);
    EXPECT_EQ(slot.Entries[8], 16);  // zig-zag 2 holds 3: 3 * 22725 >> 12
    EXPECT_EQ(slot.Entries[9], 45576);  // (65535 * 31521) >> 12 = 504328, low 16 bits
    // Natural position n takes the raw value at InverseZigZag[n], which is that index plus 1.
    // Position 9 was overwritten above and is checked by itself.
    for (int n = 0; n < 64; ++n)
        if (n != 9) { EXPECT_EQ(slot.Entries[n], ((InverseZigZag[n] + 1u) * AanScale[n]) >> 12) << n; }
}

}  // namespace
