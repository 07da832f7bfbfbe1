// Huffman tables as DHT segments carry them, fitted to symbol counts and the decoder's trees.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

// A Huffman table as a DHT segment carries it: codes per length and symbols in code order.
struct HuffmanTable {
    std::array<uint8_t, 17> Bits{};  // Bits[1..16]
    std::vector<uint8_t> Values;
    // Code and length of each symbol, in the canonical order (used by the coder).
    std::array<uint16_t, 256> Codes{};
    std::array<uint8_t, 256> Lengths{};
};

// The table of least total length for these symbol counts, with no code longer than 16
// bits and the all-ones code left unused.
HuffmanTable OptimalTable(const std::array<uint32_t, 256>& counts);

// How the picture decoder lays the table out as a tree of two-byte nodes.
struct TreeLayout {
    int Nodes;      // nodes written
    int LargestOffset;
};
TreeLayout LayOutTree(const HuffmanTable& table);
