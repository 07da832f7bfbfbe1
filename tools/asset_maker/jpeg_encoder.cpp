// The greyscale coder: transform, quantisation, fitted Huffman tables, and coding to a size.
#include "tools/asset_maker/jpeg_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/asset_maker/huffman_table.h"
#include "tools/asset_maker/plain_math.h"

namespace {

// Natural position of the k-th coefficient in zig-zag order.
constexpr std::array<size_t, 64> ZigZagToNatural = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The luminance table of the JPEG standard's examples, natural order.
constexpr std::array<int, 64> StandardLuminance = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// The decoder's inverse DCT scale factors (16384 x s(u) x s(v)), for its dequantised range.
int AanScale(size_t n) {
    static const std::array<int, 64> table = [] {
        auto s = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * Cosine(k * Pi / 16.0); };
        std::array<int, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[static_cast<size_t>(i)] = static_cast<int>(RoundToLong(16384.0 * s(i / 8) * s(i % 8)));
        return t;
    }();
    return table[n];
}

constexpr int DcTreeSlot = 45;
constexpr int AcTreeSlot = 545;
constexpr int LargestTreeOffset = 255;
// The clamping table covers shifted samples -168..167; keep clear of its ends, since the
// check here reconstructs in floating point rather than in the decoder's 16-bit steps.
constexpr double LowestSafeShifted = -164.0;
constexpr double HighestSafeShifted = 163.0;

struct Basis {
    std::array<double, 64> c{};  // c[u * 8 + x] = C(u)/2 cos((2x+1)u pi/16)
    Basis() {
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                c[static_cast<size_t>(u * 8 + x)] =
                    (u == 0 ? std::sqrt(0.5) : 1.0) / 2.0 * Cosine((2 * x + 1) * u * Pi / 16.0);
    }
};
const Basis& TheBasis() {
    static const Basis basis;
    return basis;
}

using Block = std::array<double, 64>;

Block ForwardDct(const Block& samples) {
    const auto& c = TheBasis().c;
    Block rows{};
    for (size_t y = 0; y < 8; ++y)
        for (size_t u = 0; u < 8; ++u) {
            double sum = 0.0;
            for (size_t x = 0; x < 8; ++x) sum += c[u * 8 + x] * samples[y * 8 + x];
            rows[y * 8 + u] = sum;
        }
    Block out{};
    for (size_t v = 0; v < 8; ++v)
        for (size_t u = 0; u < 8; ++u) {
            double sum = 0.0;
            for (size_t y = 0; y < 8; ++y) sum += c[v * 8 + y] * rows[y * 8 + u];
            out[v * 8 + u] = sum;
        }
    return out;
}

Block InverseDct(const Block& coefficients) {
    const auto& c = TheBasis().c;
    Block rows{};
    for (size_t v = 0; v < 8; ++v)
        for (size_t x = 0; x < 8; ++x) {
            double sum = 0.0;
            for (size_t u = 0; u < 8; ++u) sum += c[u * 8 + x] * coefficients[v * 8 + u];
            rows[v * 8 + x] = sum;
        }
    Block out{};
    for (size_t y = 0; y < 8; ++y)
        for (size_t x = 0; x < 8; ++x) {
            double sum = 0.0;
            for (size_t v = 0; v < 8; ++v) sum += c[v * 8 + y] * rows[v * 8 + x];
            out[y * 8 + x] = sum;
        }
    return out;
}

int Category(int value) {
    int magnitude = std::abs(value);
    int bits = 0;
    while (magnitude) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

// The extra bits after a category: the value itself, or its ones' complement when negative.
uint16_t ExtraBits(int value, int category) {
    int v = value < 0 ? value + (1 << category) - 1 : value;
    return static_cast<uint16_t>(v);
}

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<uint8_t>((byte_ << 1) | static_cast<int>((bits >> i) & 1));
            if (++filled_ == 8) Flush();
        }
    }
    // Pads the last byte with one bits.
    void Finish() {
        while (filled_ != 0) Put(1, 1);
    }

private:
    void Flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF) out_.push_back(0x00);
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

void PutWord(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Quantised blocks in zig-zag order, one per 8 x 8 block, rows of blocks top to bottom.
struct QuantisedPicture {
    std::vector<std::array<int, 64>> Blocks;
    std::array<int, 64> Table{};  // natural order
    int LowestShifted = 0;
    int HighestShifted = 0;
    bool InRange = true;
    std::vector<double> Rebuilt;  // the decoded levels, row by row
};

QuantisedPicture Quantise(const GreyPicture& picture, int tableScale) {
    QuantisedPicture q;
    for (size_t n = 0; n < 64; ++n)
        q.Table[n] = std::clamp((StandardLuminance[n] * tableScale + 50) / 100, 1, 1023);
    int blocksAcross = (picture.Width + 7) / 8;
    int blocksDown = (picture.Height + 7) / 8;
    double lowest = 0.0;
    double highest = 0.0;
    q.Rebuilt.assign(picture.Levels.size(), 0.0);
    for (int by = 0; by < blocksDown; ++by)
        for (int bx = 0; bx < blocksAcross; ++bx) {
            Block samples{};
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // Past the edge, repeat the last column and row.
                    int px = std::min(bx * 8 + x, picture.Width - 1);
                    int py = std::min(by * 8 + y, picture.Height - 1);
                    samples[static_cast<size_t>(y * 8 + x)] = picture.At(px, py) - 128.0;
                }
            Block coefficients = ForwardDct(samples);
            std::array<int, 64> zigzag{};
            Block dequantised{};
            for (size_t k = 0; k < 64; ++k) {
                size_t n = ZigZagToNatural[k];
                int value = static_cast<int>(RoundToLong(coefficients[n] / q.Table[n]));
                // Categories above 10 (AC) and 11 (DC) do not exist.
                value = std::clamp(value, k == 0 ? -2047 : -1023, k == 0 ? 2047 : 1023);
                zigzag[k] = value;
                dequantised[n] = static_cast<double>(value) * q.Table[n];
                long product = static_cast<long>(value) * ((q.Table[n] * AanScale(n)) >> 12);
                if (product < -32768 || product > 32767) q.InRange = false;
            }
            q.Blocks.push_back(zigzag);
            Block rebuilt = InverseDct(dequantised);
            for (int i = 0; i < 64; ++i) {
                double level = rebuilt[static_cast<size_t>(i)];
                lowest = std::min(lowest, level);
                highest = std::max(highest, level);
                int px = bx * 8 + i % 8;
                int py = by * 8 + i / 8;
                if (px < picture.Width && py < picture.Height) q.Rebuilt[picture.Index(px, py)] = level + 128.0;
            }
        }
    q.LowestShifted = static_cast<int>(std::floor(lowest));
    q.HighestShifted = static_cast<int>(std::floor(highest));
    if (lowest < LowestSafeShifted || highest > HighestSafeShifted) q.InRange = false;
    return q;
}

struct SymbolCounts {
    std::array<uint32_t, 256> Dc{};
    std::array<uint32_t, 256> Ac{};
};

// Runs the coder over the blocks: with `out` null it only counts symbols.
template <typename Emit>
void WalkSymbols(const QuantisedPicture& q, Emit emit) {
    int previousDc = 0;
    for (const auto& block : q.Blocks) {
        int diff = block[0] - previousDc;
        previousDc = block[0];
        int category = Category(diff);
        emit(true, category, ExtraBits(diff, category), category);
        int run = 0;
        for (size_t k = 1; k < 64; ++k) {
            if (block[k] == 0) {
                ++run;
                continue;
            }
            while (run > 15) {
                emit(false, 0xF0, 0, 0);
                run -= 16;
            }
            int size = Category(block[k]);
            emit(false, (run << 4) | size, ExtraBits(block[k], size), size);
            run = 0;
        }
        if (run > 0) emit(false, 0x00, 0, 0);
    }
}

void WriteTable(std::vector<uint8_t>& out, int classAndSlot, const HuffmanTable& table) {
    out.push_back(static_cast<uint8_t>(classAndSlot));
    for (size_t i = 1; i <= 16; ++i) out.push_back(table.Bits[i]);
    out.insert(out.end(), table.Values.begin(), table.Values.end());
}

}  // namespace

int QualityOfScale(int tableScale) {
    return tableScale <= 100 ? (200 - tableScale + 1) / 2 : (5000 + tableScale / 2) / tableScale;
}

EncodedPicture EncodeJpeg(const GreyPicture& picture, int tableScale) {
    QuantisedPicture q = Quantise(picture, tableScale);

    SymbolCounts counts;
    WalkSymbols(q, [&](bool dc, int symbol, uint16_t, int) {
        ++(dc ? counts.Dc : counts.Ac)[static_cast<size_t>(symbol)];
    });
    HuffmanTable dcTable = OptimalTable(counts.Dc);
    HuffmanTable acTable = OptimalTable(counts.Ac);
    TreeLayout dcTree = LayOutTree(dcTable);
    TreeLayout acTree = LayOutTree(acTable);

    EncodedPicture result;
    result.TableScale = tableScale;
    result.LowestShifted = q.LowestShifted;
    result.HighestShifted = q.HighestShifted;
    result.FitsDecoder = q.InRange && dcTree.Nodes <= DcTreeSlot && acTree.Nodes <= AcTreeSlot &&
                         dcTree.LargestOffset <= LargestTreeOffset &&
                         acTree.LargestOffset <= LargestTreeOffset;

    std::vector<uint8_t>& out = result.Bytes;
    PutWord(out, 0xFFD8);

    PutWord(out, 0xFFC0);
    PutWord(out, 11);
    out.push_back(8);
    PutWord(out, picture.Height);
    PutWord(out, picture.Width);
    out.push_back(1);     // one component
    out.push_back(0);     // its id
    out.push_back(0x11);  // sampling 1 x 1
    out.push_back(0);     // quantisation table 0

    PutWord(out, 0xFFDB);
    PutWord(out, 2 + 1 + 128);
    out.push_back(0x10);  // 16-bit entries, table 0
    for (size_t k = 0; k < 64; ++k) PutWord(out, q.Table[ZigZagToNatural[k]]);

    PutWord(out, 0xFFC4);
    PutWord(out, static_cast<int>(2 + 17 + dcTable.Values.size() + 17 + acTable.Values.size()));
    WriteTable(out, 0x00, dcTable);
    WriteTable(out, 0x10, acTable);

    PutWord(out, 0xFFDA);
    PutWord(out, 8);
    out.push_back(1);
    out.push_back(0);     // component 0
    out.push_back(0x00);  // DC table 0, AC table 0
    out.push_back(0);     // spectral selection 0..63
    out.push_back(63);
    out.push_back(0);     // approximation 0

    BitWriter bits(out);
    WalkSymbols(q, [&](bool dc, int symbol, uint16_t extra, int extraCount) {
        const HuffmanTable& table = dc ? dcTable : acTable;
        bits.Put(table.Codes[static_cast<size_t>(symbol)], table.Lengths[static_cast<size_t>(symbol)]);
        bits.Put(extra, extraCount);
    });
    bits.Finish();

    PutWord(out, 0xFFD9);
    result.CodedBytes = out.size();
    return result;
}

namespace {

// Background levels the decoder turns into transparent pixels (level div 4 = 0), and
// the lowest worth asking for, well inside the clamping table.
constexpr double SeeThroughCeiling = 12.0;
constexpr double SeeThroughFloor = -28.0;

// Background pixels may take any level that decodes dark: move them, step by step, to
// values that ring less around the figure, so that its edges leave no grey haze.
GreyPicture FitSeeThrough(const GreyPicture& picture, int tableScale) {
    GreyPicture fitted = picture;
    if (picture.SeeThrough.empty()) return fitted;
    for (int round = 0; round < 8; ++round) {
        QuantisedPicture q = Quantise(fitted, tableScale);
        for (size_t i = 0; i < fitted.Levels.size(); ++i) {
            if (!picture.SeeThrough[i]) continue;
            double& level = fitted.Levels[i];
            double decoded = q.Rebuilt[i];
            if (decoded > SeeThroughCeiling - 4.0) level -= (decoded - SeeThroughCeiling + 4.0) * 0.8;
            if (decoded < SeeThroughFloor) level += (SeeThroughFloor - decoded) * 0.8;
            level = std::clamp(level, SeeThroughFloor, SeeThroughCeiling);
        }
    }
    return fitted;
}

EncodedPicture Attempt(const GreyPicture& picture, int tableScale) {
    return EncodeJpeg(FitSeeThrough(picture, tableScale), tableScale);
}

bool Fits(const EncodedPicture& encoded, size_t bytes) { return encoded.Bytes.size() <= bytes; }

[[noreturn]] void GiveUp(const GreyPicture& picture, size_t bytes, const char* why) {
    std::fprintf(stderr, "asset_maker: %dx%d in %zu bytes: %s\n", picture.Width, picture.Height, bytes, why);
    std::exit(1);
}

}  // namespace

EncodedPicture EncodeJpegToSize(const GreyPicture& picture, size_t bytes) {
    constexpr int Coarsest = 5000;
    // Streams grow as the scale falls: find the finest that fits, then look just below it
    // for a finer one that fits as well.
    int low = 1;
    int high = Coarsest;
    if (!Fits(Attempt(picture, high), bytes)) GiveUp(picture, bytes, "too long at every table scale");
    while (low < high) {
        int middle = (low + high) / 2;
        if (Fits(Attempt(picture, middle), bytes))
            high = middle;
        else
            low = middle + 1;
    }
    int best = high;
    for (int scale = std::max(1, high - 8); scale < high; ++scale)
        if (Fits(Attempt(picture, scale), bytes)) {
            best = scale;
            break;
        }
    EncodedPicture encoded = Attempt(picture, best);
    if (!encoded.FitsDecoder) GiveUp(picture, bytes, "samples or tables outside the decoder's limits");
    // Fill bytes go between the coded data and the EOI marker.
    encoded.Bytes.insert(encoded.Bytes.end() - 2, bytes - encoded.Bytes.size(), 0xFF);
    return encoded;
}
