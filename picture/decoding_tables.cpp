// The scale and zig-zag tables, Huffman trees built from code lengths, and the scaled quantisers.
#include "picture/internal/decoding_tables.h"

#include "picture/internal/stream_refusal.h"

const uint16_t AanScale[64] = {
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,
    22725, 31521, 29692, 26722, 22725, 17855, 12299, 6270,
    21407, 29692, 27969, 25172, 21407, 16819, 11585, 5906,
    19266, 26722, 25172, 22654, 19266, 15137, 10426, 5315,
    16384, 22725, 21407, 19266, 16384, 12873, 8867,  4520,
    12873, 17855, 16819, 15137, 12873, 10114, 6967,  3552,
    8867,  12299, 11585, 10426, 8867,  6967,  4799,  2446,
    4520,  6270,  5906,  5315,  4520,  3552,  2446,  1247,
};

const uint8_t ZigZag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

const uint8_t InverseZigZag[64] = {
    0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42,
    3,  8,  12, 17, 25, 30, 41, 43, 9,  11, 18, 24, 31, 40, 44, 53,
    10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38, 46, 51, 55, 60,
    21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63,
};

namespace {

// The pre-order walk: A is the next node to fill, B the next free node.
struct TreeBuild {
    HuffTree& Tree;
    uint8_t Bits[17];  // Bits[d] = codes of length d still to place
    const uint8_t* Values;
    uint16_t A;
    uint16_t B;
    uint16_t Depth;
    uint16_t Remaining;
};

uint16_t TakeNode(TreeBuild& b) {
    if (b.A >= b.Tree.Capacity) {
        RefuseStream("Huffman tree needs more nodes than its slot holds");
    }
    return b.A++;
}

uint8_t Offset(uint16_t from, uint16_t to) {
    if (to - from > 255) {
        RefuseStream("Huffman tree needs an offset above 255");
    }
    return static_cast<uint8_t>(to - from);
}

void Build(TreeBuild& b) {
    b.Depth += 1;
    if (b.Remaining != 0) {
        // Depth stays at 16 or less: an inner node means no codes of its length are
        // left, and the remaining ones all lie deeper.
        if (b.Bits[b.Depth] > 0) {
            uint16_t leaf = TakeNode(b);
            b.Tree.Nodes[leaf][0] = 0;
            b.Tree.Nodes[leaf][1] = *b.Values++;
            b.Bits[b.Depth] -= 1;
            b.Remaining -= 1;
        } else {
            uint16_t n = TakeNode(b);
            b.Tree.Nodes[n][0] = Offset(n, b.B);
            b.B += 1;
            Build(b);
            b.Tree.Nodes[n][1] = Offset(n, b.B);
            b.B += 1;
            Build(b);
        }
    }
    b.Depth -= 1;
}

}  // namespace

void BuildHuffTree(const uint8_t bits[16], const uint8_t* huffval, HuffTree& tree) {
    tree.Written = 0;
    TreeBuild b{tree, {}, huffval, 1, 2, 0, 0};
    for (int d = 1; d <= 16; ++d) {
        b.Bits[d] = bits[d - 1];
        b.Remaining += bits[d - 1];
    }
    tree.Nodes[0][0] = 1;
    Build(b);
    tree.Nodes[0][1] = Offset(0, b.A);
    b.B = b.A + 1;
    Build(b);
    if (b.Remaining != 0) {
        RefuseStream("Huffman code lengths do not fit a tree of 16-bit codes");
    }
    tree.Written = b.A;
}

void ScaleQuantTable(const uint16_t raw[64], QuantTable& slot) {
    for (int n = 0; n < 64; ++n) {
        uint32_t q = raw[InverseZigZag[n]];
        slot.Entries[n] = static_cast<uint16_t>((q * AanScale[n]) >> 12);
    }
}
