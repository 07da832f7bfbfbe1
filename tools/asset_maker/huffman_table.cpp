// Length-limited optimal Huffman tables, and the tree the decoder would lay out from one.
#include "tools/asset_maker/huffman_table.h"

#include <algorithm>

namespace {

// Code lengths by repeated merging of the two rarest entries; one extra entry of
// count 1 stands for the reserved all-ones code.
std::array<int, 257> CodeLengths(const std::array<uint32_t, 256>& counts) {
    constexpr size_t None = 257;
    std::array<uint64_t, 257> freq{};
    for (size_t i = 0; i < 256; ++i) freq[i] = counts[i];
    freq[256] = 1;
    std::array<int, 257> size{};
    std::array<size_t, 257> others;
    others.fill(None);
    for (;;) {
        size_t c1 = None;
        size_t c2 = None;
        // c1: the smallest non-zero count, the larger index on ties; c2 the next.
        for (size_t i = 0; i <= 256; ++i)
            if (freq[i] && (c1 == None || freq[i] <= freq[c1])) c1 = i;
        for (size_t i = 0; i <= 256; ++i)
            if (freq[i] && i != c1 && (c2 == None || freq[i] <= freq[c2])) c2 = i;
        if (c2 == None) break;
        freq[c1] += freq[c2];
        freq[c2] = 0;
        for (;;) {
            ++size[c1];
            if (others[c1] == None) break;
            c1 = others[c1];
        }
        others[c1] = c2;
        for (;;) {
            ++size[c2];
            if (others[c2] == None) break;
            c2 = others[c2];
        }
    }
    return size;
}

}  // namespace

HuffmanTable OptimalTable(const std::array<uint32_t, 256>& counts) {
    std::array<int, 257> size = CodeLengths(counts);
    std::array<int, 33> bits{};
    for (size_t i = 0; i <= 256; ++i)
        if (size[i]) ++bits[static_cast<size_t>(size[i])];
    // Shorten lengths above 16: move pairs up the tree.
    for (size_t i = 32; i > 16; --i) {
        while (bits[i] > 0) {
            size_t j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    // Drop the reserved code from the longest length.
    size_t longest = 16;
    while (bits[longest] == 0) --longest;
    bits[longest] -= 1;

    HuffmanTable table;
    for (size_t i = 1; i <= 16; ++i) table.Bits[i] = static_cast<uint8_t>(bits[i]);
    // Symbols by their unlimited length, then by value; the limited lengths are handed out
    // in that order, so frequent symbols keep the short codes.
    std::vector<size_t> order;
    for (size_t s = 0; s < 256; ++s)
        if (size[s]) order.push_back(s);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size[a] < size[b]; });
    table.Values.assign(order.begin(), order.end());

    uint16_t code = 0;
    size_t k = 0;
    for (size_t length = 1; length <= 16; ++length) {
        for (int n = 0; n < table.Bits[length]; ++n, ++k) {
            table.Codes[table.Values[k]] = code++;
            table.Lengths[table.Values[k]] = static_cast<uint8_t>(length);
        }
        code = static_cast<uint16_t>(code << 1);
    }
    return table;
}

namespace {

struct TreeWalk {
    std::array<int, 17> bits{};
    int a = 1;
    int b = 2;
    int depth = 0;
    int remaining = 0;
    int nodes = 1;
    int largestOffset = 1;

    void Note(int node, int offset) {
        nodes = std::max(nodes, node + 1);
        largestOffset = std::max(largestOffset, offset);
    }

    void Build() {
        ++depth;
        if (remaining != 0 && depth <= 16) {
            if (bits[static_cast<size_t>(depth)] > 0) {
                Note(a, 0);
                --bits[static_cast<size_t>(depth)];
                ++a;
                --remaining;
            } else {
                Note(a, b - a);
                int n = a;
                ++a;
                ++b;
                Build();
                Note(n, b - n);
                ++b;
                Build();
            }
        }
        --depth;
    }
};

}  // namespace

TreeLayout LayOutTree(const HuffmanTable& table) {
    TreeWalk walk;
    for (size_t i = 1; i <= 16; ++i) {
        walk.bits[i] = table.Bits[i];
        walk.remaining += table.Bits[i];
    }
    walk.Build();
    walk.Note(0, walk.a);
    walk.b = walk.a + 1;
    walk.Build();
    return {walk.nodes, walk.largestOffset};
}
