// The textured quad fill: edge tables per row, spans in three modes, and the trails switch.
#include "graphics/quad.h"

#include <algorithm>
#include <utility>

uint16_t TrailsMode = 0;

namespace {

// One end of a row's span: destination column and the texel that lands there.
struct RowEnd {
    int16_t X;
    uint16_t U;
    uint16_t V;
};

// One entry per row of the screen. A taller destination is drawn in its first rows only.
constexpr int32_t TableRows = 200;

// The source of the DrawQuad call in progress.
const Image* SpanSource;

// Walks one edge from (xa, ya, ta) to (xb, yb, tb) into the table of its direction,
// one entry per destination row, with 8 fraction bits. t is the source coordinate
// that changes along the edge (U when walksU, else V); the other one is fixed.
// The accumulators wrap at 32 bits; within the caller's limits they never do.
void WalkEdge(RowEnd* down, RowEnd* up, int32_t rows, int16_t xa, int16_t ya, uint16_t ta,
              int16_t xb, int16_t yb, uint16_t tb, bool walksU, uint16_t fixed) {
    RowEnd* table = down;
    if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
        std::swap(ta, tb);
        table = up;
    }
    const int32_t n = int32_t{yb} - ya + 1;
    const int32_t stepX = int32_t{static_cast<int16_t>(xb - xa)} * 256 / n;
    const int32_t stepT = int32_t{static_cast<int16_t>(tb - ta)} * 256 / n;
    const int32_t skip = std::max<int32_t>(0, -int32_t{ya});
    uint32_t accX = static_cast<uint32_t>(int32_t{xa} * 256) +
                    static_cast<uint32_t>(skip) * static_cast<uint32_t>(stepX);
    uint32_t accT = uint32_t{ta} * 256 + static_cast<uint32_t>(skip) * static_cast<uint32_t>(stepT);
    const int32_t first = std::max<int32_t>(0, ya);
    const int32_t last = std::min<int32_t>(yb, rows - 1);
    for (int32_t y = first; y <= last; ++y) {
        RowEnd& entry = table[y];
        // Toward zero, as the divide instruction does: -384 gives -1.
        entry.X = static_cast<int16_t>(static_cast<int32_t>(accX) / 256);
        const auto t = static_cast<uint16_t>(static_cast<int32_t>(accT) / 256);
        entry.U = walksU ? t : fixed;
        entry.V = walksU ? fixed : t;
        accX += static_cast<uint32_t>(stepX);
        accT += static_cast<uint32_t>(stepT);
    }
}

// The pixel loop shared by the three modes; put decides what a texel does to a pixel.
// Texel positions have 7 fraction bits and wrap at 16 bits, as do both indices.
template <typename Put>
void FillSpan(FarPtr to, uint16_t count, const Image& src, uint16_t u, uint16_t v, int16_t du,
              int16_t dv, Put put) {
    uint8_t* const toBase = to.Base;
    uint16_t d = to.Offset;
    const uint8_t* const fromBase = src.Pixels.Base;
    const uint16_t fromOffset = src.Pixels.Offset;
    const uint16_t width = src.Width;
    for (; count != 0; --count) {
        const uint16_t row = static_cast<uint16_t>((v >> 7) * width);
        const uint8_t t = fromBase[static_cast<uint16_t>(fromOffset + row + (u >> 7))];
        put(toBase[d], t);
        ++d;
        u = static_cast<uint16_t>(u + du);
        v = static_cast<uint16_t>(v + dv);
    }
}

// Fills row y of dest from column xl to xr (both inside the quad, xl <= xr), the
// texel (ul, vl) at xl stepping evenly towards (ur, vr) at xr; clips at both sides.
void DrawSpan(Image& dest, int16_t xl, int16_t xr, uint16_t ul, uint16_t vl, uint16_t ur,
              uint16_t vr, int16_t y) {
    const Image& src = *SpanSource;
    const int32_t len = int32_t{xr} - xl + 1;
    const auto du = static_cast<int16_t>(static_cast<int16_t>((ur - ul) * 128) / len);
    const auto dv = static_cast<int16_t>(static_cast<int16_t>((vr - vl) * 128) / len);
    const int32_t skip = std::max<int32_t>(0, -int32_t{xl});
    const int32_t right = std::min<int32_t>(xr, int32_t{dest.Width} - 1);
    if (right - xl - skip < 0) return;
    const auto count = static_cast<uint16_t>(right - xl - skip + 1);
    const auto u = static_cast<uint16_t>(ul * 128 + skip * du);
    const auto v = static_cast<uint16_t>(vl * 128 + skip * dv);
    const auto start = static_cast<uint16_t>(y * dest.Width + std::max<int16_t>(0, xl));
    const FarPtr to{dest.Pixels.Base, static_cast<uint16_t>(dest.Pixels.Offset + start)};

    if (src.Transparent) {
        FillSpan(to, count, src, u, v, du, dv, [](uint8_t& q, uint8_t t) {
            if (t != 0) q = t;
        });
    } else if (static_cast<uint8_t>(TrailsMode)) {
        FillSpan(to, count, src, u, v, du, dv, [](uint8_t& q, uint8_t t) {
            q = static_cast<uint8_t>(static_cast<uint8_t>(t + 3 * q) >> 2);
        });
    } else {
        FillSpan(to, count, src, u, v, du, dv, [](uint8_t& q, uint8_t t) { q = t; });
    }
}

}  // namespace

void DrawQuad(Image& dest, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3,
              int16_t y3, int16_t x4, int16_t y4, const Image& src) {
    const int16_t minY = std::min({y1, y2, y3, y4});
    const int16_t maxY = std::max({y1, y2, y3, y4});
    // On a single row every edge is level and goes to the down table; the row would
    // have no up entry, so nothing is drawn.
    if (minY == maxY) return;
    const int32_t rows = std::min<int32_t>(dest.Height, TableRows);
    const int32_t first = std::max<int32_t>(0, minY);
    const int32_t last = std::min<int32_t>(maxY, rows - 1);
    if (first > last) return;

    // Edges running down (or level) fill the down table, edges running up the up
    // table; every row from minY to maxY is crossed by one of each. Not cleared:
    // the rows drawn are exactly the rows written.
    RowEnd down[TableRows];
    RowEnd up[TableRows];
    const auto right = static_cast<uint16_t>(src.Width - 1);
    const auto bottom = static_cast<uint16_t>(src.Height - 1);
    // Top, right side, bottom, left side; where two edges meet, the later one wins.
    WalkEdge(down, up, rows, x1, y1, 0, x2, y2, right, true, 0);
    WalkEdge(down, up, rows, x2, y2, 0, x3, y3, bottom, false, right);
    WalkEdge(down, up, rows, x3, y3, right, x4, y4, 0, true, bottom);
    WalkEdge(down, up, rows, x4, y4, bottom, x1, y1, 0, false, 0);

    SpanSource = &src;
    for (int32_t y = first; y <= last; ++y) {
        const RowEnd& d = down[y];
        const RowEnd& p = up[y];
        // On a tie the down entry is the left end.
        if (p.X < d.X) {
            DrawSpan(dest, p.X, d.X, p.U, p.V, d.U, d.V, static_cast<int16_t>(y));
        } else {
            DrawSpan(dest, d.X, p.X, d.U, d.V, p.U, p.V, static_cast<int16_t>(y));
        }
    }
}
