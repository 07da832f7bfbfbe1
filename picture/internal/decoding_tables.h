// The decoder's Huffman trees and quantisation tables, the fixed tables and how both are built.
#pragma once
#include <cstdint>

// A Huffman decoding tree of two-byte nodes, node 0 the root, laid out in pre-order.
// Leaf: byte 0 = 0, byte 1 = symbol. Inner node: byte 0 = offset to the 0-child
// (always 1), byte 1 = offset to the 1-child; offsets count nodes forward.
constexpr uint16_t DcTreeNodes = 45;
constexpr uint16_t AcTreeNodes = 545;

struct HuffTree {
    uint16_t Capacity;  // 45 for a DC slot, 545 for an AC slot
    uint16_t Written;   // nodes 0 .. Written - 1 hold the current table
    uint8_t Nodes[AcTreeNodes][2];
};

// 64 prescaled quantisers in natural order, two fraction bits.
struct QuantTable {
    uint16_t Entries[64];
};

// round(16384 * s(u) * s(v)), s(0) = 1, s(k) = sqrt(2) cos(k pi / 16).
extern const uint16_t AanScale[64];
// Zig-zag index to natural position, and back.
extern const uint8_t ZigZag[64];
extern const uint8_t InverseZigZag[64];

// Canonical codes from the counts per length (bits[0] is length 1) and the symbols in
// code order. A table that does not fit the slot's node layout refuses the stream.
void BuildHuffTree(const uint8_t bits[16], const uint8_t* huffval, HuffTree& tree);

// raw in zig-zag order; entry n = (raw * AanScale[n]) >> 12, truncated.
void ScaleQuantTable(const uint16_t raw[64], QuantTable& slot);
