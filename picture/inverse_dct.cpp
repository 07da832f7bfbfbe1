// The range-limit table and the 16-bit fixed-point inverse transform into the block row buffer.
#include "picture/internal/inverse_dct.h"

#include "picture/internal/decoding_tables.h"
#include "picture/internal/jpeg_decoder.h"
#include "picture/internal/row_sink.h"

uint8_t RangeLimit[RangeLimitSize];

namespace {

// The transform works on levels less 128; the table's entry for a shifted 0, and the
// shifted values at its ends.
constexpr int16_t LevelShift = 128;
constexpr int16_t ShiftedZero = LevelShift + RangeLimitMargin;
constexpr int16_t LowestShifted = -ShiftedZero;
constexpr int16_t HighestShifted = RangeLimitSize - 1 - ShiftedZero;

// The quantisers' two fraction bits and the three of the transform's gain of 8 are
// dropped from each output.
constexpr int OutputFractionBits = 5;
// The transform's factors, in units of 1/256.
constexpr int FactorFractionBits = 8;
constexpr int32_t Sqrt2 = 362;         // 1.414213562 = sqrt(2)
constexpr int32_t TwoCosPi8 = 473;     // 1.847759065 = 2 cos(pi/8)
constexpr int32_t Sqrt8Cos3Pi8 = 277;  // 1.082392200 = 2 sqrt(2) cos(3 pi/8)
constexpr int32_t Sqrt8CosPi8 = 669;   // 2.613125930 = 2 sqrt(2) cos(pi/8)

// Sums and differences wrap at 16 bits.
inline int16_t W(int32_t v) { return static_cast<int16_t>(v); }
// Fixed-point product: (x * k) >> 8, low 16 bits.
inline int16_t M(int16_t x, int32_t k) { return static_cast<int16_t>((x * k) >> FactorFractionBits); }
// Low 16 bits of the signed 16 x 16-bit product.
inline int16_t Dequantise(int16_t c, uint16_t q) { return static_cast<int16_t>(c * static_cast<int16_t>(q)); }

}  // namespace

void BuildRangeLimit() {
    for (int i = 0; i < RangeLimitSize; ++i) {
        int v = i - RangeLimitMargin;
        RangeLimit[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

uint8_t RangeLimited(int16_t i) {
    if (i < LowestShifted) i = LowestShifted;
    if (i > HighestShifted) i = HighestShifted;
    return RangeLimit[ShiftedZero + i];
}

void InverseDct() {
    int16_t w[64];
    for (int k = 0; k < 64; ++k) {
        w[ZigZag[k]] = Decoder.Coefficients[k];
    }
    const uint16_t* q = Decoder.CurrentQuant->Entries;
    int16_t* t = Decoder.Coefficients;  // the intermediate reuses the coefficient block

    for (int j = 0; j < 8; ++j) {
        int16_t d0 = Dequantise(w[j], q[j]);
        if (w[8 + j] == 0 && w[16 + j] == 0 && w[24 + j] == 0 && w[32 + j] == 0 &&
            w[40 + j] == 0 && w[48 + j] == 0 && w[56 + j] == 0) {
            for (int r = 0; r < 8; ++r) {
                t[8 * r + j] = d0;
            }
            continue;
        }
        int16_t d1 = Dequantise(w[8 + j], q[8 + j]);
        int16_t d2 = Dequantise(w[16 + j], q[16 + j]);
        int16_t d3 = Dequantise(w[24 + j], q[24 + j]);
        int16_t d4 = Dequantise(w[32 + j], q[32 + j]);
        int16_t d5 = Dequantise(w[40 + j], q[40 + j]);
        int16_t d6 = Dequantise(w[48 + j], q[48 + j]);
        int16_t d7 = Dequantise(w[56 + j], q[56 + j]);

        int16_t a = W(d0 + d4);
        int16_t b = W(d0 - d4);
        int16_t e = W(d2 + d6);
        int16_t f = W(M(W(d2 - d6), Sqrt2) - e);
        int16_t e0 = W(a + e);
        int16_t e3 = W(a - e);
        int16_t e1 = W(b + f);
        int16_t e2 = W(b - f);

        int16_t z13 = W(d3 + d5);
        int16_t n = W(d3 - d5);
        int16_t z11 = W(d1 + d7);
        int16_t z12 = W(d1 - d7);
        int16_t o7 = W(z11 + z13);
        int16_t o11 = M(W(z11 - z13), Sqrt2);
        int16_t z5 = M(W(z12 - n), TwoCosPi8);
        int16_t o10 = W(M(z12, Sqrt8Cos3Pi8) - z5);
        int16_t o12 = W(M(n, Sqrt8CosPi8) + z5);
        int16_t o6 = W(o12 - o7);
        int16_t o5 = W(o11 - o6);
        int16_t o4 = W(o10 + o5);

        t[j] = W(e0 + o7);
        t[56 + j] = W(e0 - o7);
        t[8 + j] = W(e1 + o6);
        t[48 + j] = W(e1 - o6);
        t[16 + j] = W(e2 + o5);
        t[40 + j] = W(e2 - o5);
        t[32 + j] = W(e3 + o4);
        t[24 + j] = W(e3 - o4);
    }

    uint16_t offset = Decoder.BlockOffset;
    for (int r = 0; r < 8; ++r) {
        const int16_t* row = t + 8 * r;
        int16_t a = W(row[0] + row[4]);
        int16_t b = W(row[0] - row[4]);
        int16_t e = W(row[2] + row[6]);
        int16_t f = W(M(W(row[2] - row[6]), Sqrt2) - e);
        int16_t e0 = W(a + e);
        int16_t e3 = W(a - e);
        int16_t e1 = W(b + f);
        int16_t e2 = W(b - f);

        int16_t z13 = W(row[5] + row[3]);
        int16_t z10 = W(row[5] - row[3]);
        int16_t z11 = W(row[1] + row[7]);
        int16_t z12 = W(row[1] - row[7]);
        int16_t o7 = W(z11 + z13);
        int16_t o11 = M(W(z11 - z13), Sqrt2);
        int16_t z5 = M(W(z10 + z12), TwoCosPi8);
        int16_t o10 = W(M(z12, Sqrt8Cos3Pi8) - z5);
        int16_t o12 = W(M(z10, -Sqrt8CosPi8) + z5);
        int16_t o6 = W(o12 - o7);
        int16_t o5 = W(o11 - o6);
        int16_t o4 = W(o10 + o5);

        const int16_t out[8] = {W(e0 + o7), W(e1 + o6), W(e2 + o5), W(e3 - o4),
                                W(e3 + o4), W(e2 - o5), W(e1 - o6), W(e0 - o7)};
        for (int c = 0; c < 8; ++c) {
            FarByte(BlockRowBuffer, static_cast<uint16_t>(offset + 8 * r + c)) =
                RangeLimited(static_cast<int16_t>(out[c] >> OutputFractionBits));
        }
    }
    Decoder.BlockOffset = static_cast<uint16_t>(offset + 64);
}

void FillDcOnlyBlock() {
    int16_t d = Dequantise(Decoder.Coefficients[0], Decoder.CurrentQuant->Entries[0]);
    uint8_t value = RangeLimited(static_cast<int16_t>(d >> OutputFractionBits));
    uint16_t offset = Decoder.BlockOffset;
    for (int i = 0; i < 64; ++i) {
        FarByte(BlockRowBuffer, static_cast<uint16_t>(offset + i)) = value;
    }
    Decoder.BlockOffset = static_cast<uint16_t>(offset + 64);
}
