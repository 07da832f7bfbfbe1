// DrawQuad's texels, clipping at every edge, mirroring, trails, transparency and memory bounds.
#include "graphics/quad.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr uint8_t Untouched = 0xAA;  // what the destination holds before a draw
constexpr uint8_t OutsideSource = 0xEE;  // the source segment's bytes beyond the picture

// A 64 KB segment of the test's own, so every far index lands in memory it owns.
struct Segment {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(65536, Untouched);
    uint8_t& At(uint16_t offset) { return Bytes[offset]; }
};

Image ImageIn(Segment& segment, uint16_t width, uint16_t height, uint16_t offset = 0) {
    return Image{width, height, FarPtr{segment.Bytes.data(), offset}, 0};
}

uint8_t& PixelAt(const Image& image, int x, int y) {
    return FarByte(image.Pixels, static_cast<uint16_t>(y * image.Width + x));
}

// The 10 x 10 picture whose texel (U, V) is 10 V + U.
Image Numbered(Segment& segment, uint16_t offset = 0) {
    Image picture = ImageIn(segment, 10, 10, offset);
    for (int v = 0; v < 10; ++v)
        for (int u = 0; u < 10; ++u) PixelAt(picture, u, v) = static_cast<uint8_t>(10 * v + u);
    return picture;
}

// Which texel row (or column) lands on each of ten rows (or columns) when the numbered
// picture covers exactly 10 x 10 pixels: the first is shown twice, the last never.
constexpr std::array<int, 10> Shown = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

void Draw(Image& dest, std::array<int16_t, 8> c, const Image& src) {
    DrawQuad(dest, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], src);
}

std::vector<uint8_t> Row(const Image& image, int y, int from, int count) {
    std::vector<uint8_t> row;
    for (int x = from; x < from + count; ++x) row.push_back(PixelAt(image, x, y));
    return row;
}

std::vector<uint8_t> Plus(int base, std::vector<int> values) {
    std::vector<uint8_t> row;
    for (int v : values) row.push_back(static_cast<uint8_t>(base + v));
    return row;
}

class QuadTest : public ::testing::Test {
protected:
    void TearDown() override { TrailsMode = 0; }
    Segment screenSegment;
    Segment sourceSegment;
    Image screen = ImageIn(screenSegment, 320, 200);
};

// The whole segment: the numbered picture's result at (ox, oy), Untouched elsewhere.
void ExpectNumberedAt(Segment& segment, const Image& dest, int ox, int oy) {
    for (int i = 0; i < 65536; ++i) {
        const int x = i % dest.Width - ox, y = i / dest.Width - oy;
        const bool inside = i < dest.Width * dest.Height && x >= 0 && x < 10 && y >= 0 && y < 10;
        const int expected = inside ? 10 * Shown[y] + Shown[x] : Untouched;
        ASSERT_EQ(segment.At(static_cast<uint16_t>(i)), expected) << "at byte " << i;
    }
}

TEST_F(QuadTest, TenByTenOntoTenByTenShowsFirstTexelTwiceAndLastNever) {
    Draw(screen, {0, 0, 9, 0, 9, 9, 0, 9}, Numbered(sourceSegment));
    ExpectNumberedAt(screenSegment, screen, 0, 0);
}

TEST_F(QuadTest, CutByTheRightOrBottomEdgeKeepsTheTexelsOfWhatIsLeft) {
    struct Case { uint16_t width, height; int16_t x, y; };
    // A narrow destination shows that a clipped row does not run into the next one.
    for (const Case c : {Case{320, 200, 315, 0}, Case{320, 200, 0, 195}, Case{320, 200, 313, 194},
                         Case{13, 20, 6, 3}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        Segment segment;
        Image dest = ImageIn(segment, c.width, c.height);
        const auto x = c.x, y = c.y;
        DrawQuad(dest, x, y, int16_t(x + 9), y, int16_t(x + 9), int16_t(y + 9), x, int16_t(y + 9),
                 Numbered(sourceSegment));
        ExpectNumberedAt(segment, dest, x, y);
    }
}

TEST_F(QuadTest, CutByTheLeftEdgeStartsAtTheSkippedTexel) {
    Draw(screen, {-3, 0, 6, 0, 6, 9, -3, 9}, Numbered(sourceSegment));
    EXPECT_EQ(Row(screen, 0, 0, 8), Plus(0, {2, 3, 4, 5, 6, 7, 8, Untouched}));
    for (int y = 0; y < 200; ++y)
        for (int x = 7; x < 320; ++x) ASSERT_EQ(PixelAt(screen, x, y), Untouched) << x << "," << y;
}

TEST_F(QuadTest, CutByTheTopEdgeStartsAtTheSkippedTexelRow) {
    Draw(screen, {0, -3, 9, -3, 9, 6, 0, 6}, Numbered(sourceSegment));
    EXPECT_EQ(Row(screen, 0, 0, 10), Plus(20, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Row(screen, 6, 0, 10), Plus(80, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Row(screen, 7, 0, 10), std::vector<uint8_t>(10, Untouched));
}

TEST_F(QuadTest, CutByTheTopEdgeASlantedQuadStartsPartWayAlongItsSides) {
    // Both sides lean 4 columns over 10 rows (102 / 256 a row): four rows above the
    // screen put row 0 at columns 1 and 10 (408 and 2712 / 256), showing texel row 3.
    Draw(screen, {0, -4, 9, -4, 13, 5, 4, 5}, Numbered(sourceSegment));
    EXPECT_EQ(Row(screen, 0, 0, 12), Plus(30, {Untouched - 30, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, Untouched - 30}));
    // The last row runs from the left side's entry (3, texel 0, 8) to the bottom edge's
    // corner (13, texel 9, 9) over 11 pixels.
    EXPECT_EQ(Row(screen, 5, 2, 13), Plus(80, {Untouched - 80, 0, 0, 1, 2, 3, 4, 4, 5, 6, 7, 8, Untouched - 80}));
    EXPECT_EQ(Row(screen, 6, 0, 16), std::vector<uint8_t>(16, Untouched));
}

TEST_F(QuadTest, MirrorOrderDrawsThePictureMirrored) {
    Draw(screen, {9, 0, 0, 0, 0, 9, 9, 9}, Numbered(sourceSegment));
    EXPECT_EQ(Row(screen, 0, 0, 11), Plus(0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, Untouched}));
    // The level bottom edge, walked after the right side, owns the row's down entry.
    EXPECT_EQ(Row(screen, 9, 0, 10), Plus(80, {19, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(QuadTest, NegativeColumnsRoundTowardZero) {
    // The left side runs from -1 to -3 over ten rows: its accumulator is -256 - 51 k,
    // so rows 0..5 start at column -1 and rows 6..9 at -2 (rounding down would give -2
    // from row 1 on), which changes the span's length and the texels it shows.
    Draw(screen, {-1, 0, 8, 0, 8, 9, -3, 9}, Numbered(sourceSegment));
    EXPECT_EQ(Row(screen, 1, 0, 10), Plus(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, Untouched}));
    EXPECT_EQ(Row(screen, 5, 0, 9), Plus(40, {0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Row(screen, 6, 0, 10), Plus(50, {1, 2, 3, 4, 4, 5, 6, 7, 8, Untouched - 50}));
}

TEST_F(QuadTest, AllCornersInOneColumnDrawOnePixelPerRowFromTheDownEntry) {
    // Both ends tie at column 5: the down entry (the right side, and on the last row the
    // bottom edge) is the span's left end and gives the texel.
    Draw(screen, {5, 0, 5, 0, 5, 9, 5, 9}, Numbered(sourceSegment));
    const std::array<int, 10> column = {9, 9, 19, 29, 39, 49, 59, 69, 79, 99};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int expected = x == 5 && y < 10 ? column[y] : Untouched;
            ASSERT_EQ(PixelAt(screen, x, y), expected) << x << "," << y;
        }
}

TEST_F(QuadTest, AllCornersOnOneRowDrawNothing) {
    const Image source = Numbered(sourceSegment);
    for (uint16_t trails : {0, 1}) {
        TrailsMode = trails;
        Draw(screen, {0, 5, 9, 5, 20, 5, 3, 5}, source);
        Draw(screen, {9, 0, 0, 0, 0, 0, 9, 0}, source);
    }
    EXPECT_EQ(screenSegment.Bytes, std::vector<uint8_t>(65536, Untouched));
}

TEST_F(QuadTest, TrailsBlendsInEightBits) {
    struct Case { uint8_t texel, pixel, result; };
    for (const Case c : {Case{63, 0, 15}, Case{0, 63, 47}, Case{63, 63, 63}, Case{200, 200, 8},
                         Case{255, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.texel) << " over " << int(c.pixel));
        Segment dest, texture;
        Image target = ImageIn(dest, 2, 2);
        Image source = ImageIn(texture, 2, 2);
        std::fill_n(dest.Bytes.begin(), 4, c.pixel);
        std::fill_n(texture.Bytes.begin(), 4, c.texel);
        TrailsMode = 1;
        Draw(target, {0, 0, 1, 0, 1, 1, 0, 1}, source);
        EXPECT_EQ(Row(target, 0, 0, 2), std::vector<uint8_t>(2, c.result));
        EXPECT_EQ(Row(target, 1, 0, 2), std::vector<uint8_t>(2, c.result));
    }
}

TEST_F(QuadTest, TrailsCountsOnlyTheLowByte) {
    TrailsMode = 0x100;
    Draw(screen, {0, 0, 9, 0, 9, 9, 0, 9}, Numbered(sourceSegment));
    ExpectNumberedAt(screenSegment, screen, 0, 0);
}

TEST_F(QuadTest, TransparentSourceKeepsPixelsUnderZerosAndNeverBlends) {
    // Odd texels are 40 + U, even ones 0.
    Image source = Numbered(sourceSegment);
    source.Transparent = 1;
    auto texel = [](int u, int v) { return (u + v) % 2 ? 40 + u : 0; };
    for (int v = 0; v < 10; ++v)
        for (int u = 0; u < 10; ++u) PixelAt(source, u, v) = static_cast<uint8_t>(texel(u, v));
    for (uint16_t trails : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "TrailsMode " << trails);
        TrailsMode = trails;
        std::fill(screenSegment.Bytes.begin(), screenSegment.Bytes.end(), 48);
        Draw(screen, {0, 0, 9, 0, 9, 9, 0, 9}, source);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const int t = texel(Shown[x], Shown[y]);
                ASSERT_EQ(PixelAt(screen, x, y), t ? t : 48) << x << "," << y;
            }
    }
}

TEST_F(QuadTest, BlocksWrapAroundTheirSegment) {
    // The picture starts 35 bytes before its segment's end, the destination 100 bytes
    // before: indices wrap to the segment's start as 16-bit offsets do.
    Image dest = ImageIn(screenSegment, 320, 200, 65436);
    Draw(dest, {0, 0, 9, 0, 9, 9, 0, 9}, Numbered(sourceSegment, 65501));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(PixelAt(dest, x, y), 10 * Shown[y] + Shown[x]) << x << "," << y;
    EXPECT_EQ(screenSegment.At(541), 10);  // row 2, column 1: (65436 + 641) mod 65536
}

// Marks the source segment's bytes outside the picture as unreadable (under ASan) and
// fills them with OutsideSource, so that a stray read shows in the result otherwise.
class Fenced {
public:
    Fenced(Segment& segment, uint32_t from, uint32_t count) : segment_(segment) {
        for (uint32_t i = 0; i < 65536; ++i)
            if ((i - from) % 65536 >= count) segment.Bytes[i] = OutsideSource;
        ASAN_POISON_MEMORY_REGION(segment.Bytes.data(), 65536);
        const uint32_t first = std::min<uint32_t>(count, 65536 - from);
        ASAN_UNPOISON_MEMORY_REGION(segment.Bytes.data() + from, first);
        ASAN_UNPOISON_MEMORY_REGION(segment.Bytes.data(), count - first);
    }
    ~Fenced() { ASAN_UNPOISON_MEMORY_REGION(segment_.Bytes.data(), 65536); }
    Fenced(const Fenced&) = delete;
    Fenced& operator=(const Fenced&) = delete;

private:
    Segment& segment_;
};

TEST_F(QuadTest, WhollyOffTheScreenTouchesNothing) {
    const Image source = Numbered(sourceSegment);
    const std::array<std::array<int16_t, 8>, 6> offScreen = {{
        {0, -20, 9, -20, 9, -1, 0, -11},         // above
        {0, 200, 9, 200, 9, 209, 0, 209},        // below
        {-20, 0, -1, 0, -11, 9, -20, 9},         // left
        {320, 0, 329, 0, 329, 9, 320, 9},        // right
        {-30000, -9000, 2000, -9000, 2000, -1, -30000, -1},
        // Left as far as 16 bits reach: the columns cut off at the left (32768) do not
        // fit in a 16-bit count, and must not wrap into a span that starts at column 0.
        {-32768, 0, -2, 0, -2, 9, -32768, 9},
    }};
    for (uint16_t trails : {0, 1}) {
        TrailsMode = trails;
        Fenced fence(sourceSegment, 0, 0);  // nothing may be read at all
        for (const auto& corners : offScreen) Draw(screen, corners, source);
    }
    EXPECT_EQ(screenSegment.Bytes, std::vector<uint8_t>(65536, Untouched));
}

// Random quads within the drawing limits: sprite-like turned rectangles, arbitrary
// (also crossed) corners near the screen, far-flung corners and quads wholly off it.
TEST_F(QuadTest, RandomQuadsStayInsideSourceDestinationAndBoundingBox) {
    std::mt19937 random(20240601);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    uint32_t noise = 1;
    auto sixBits = [&] {  // cheap xorshift for filling whole segments
        noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
        return static_cast<uint8_t>(noise >> 26);
    };
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        Segment source, dest;
        const auto sw = static_cast<uint16_t>(between(1, 256)), sh = static_cast<uint16_t>(between(1, 256));
        const auto sourceOffset = static_cast<uint16_t>(between(0, 8191) * 8);
        Image src = ImageIn(source, sw, sh, sourceOffset);
        src.Transparent = between(0, 2) == 0;
        for (uint32_t i = 0; i < uint32_t{sw} * sh; ++i)
            FarByte(src.Pixels, static_cast<uint16_t>(i)) = sixBits();
        const bool full = between(0, 1);
        const auto dh = static_cast<uint16_t>(full ? 200 : between(1, 200));
        const auto dw = static_cast<uint16_t>(full ? 320 : between(1, std::min(20000, 65536 / dh)));
        Image target = ImageIn(dest, dw, dh);
        for (auto& b : dest.Bytes) b = static_cast<uint8_t>(64 + sixBits());
        const std::vector<uint8_t> before = dest.Bytes;
        TrailsMode = static_cast<uint16_t>(between(0, 1));

        std::array<int16_t, 8> c{};
        const int kind = between(0, 3);
        if (kind == 0) {
            const double angle = between(0, 6283) / 1000.0, scale = between(10, 400) / 100.0;
            const double cx = between(-100, dw + 100), cy = between(-100, dh + 100);
            const double hx = sw * scale / 2, hy = sh * scale / 2;
            const double corner[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
            for (int k = 0; k < 4; ++k) {
                c[2 * k] = static_cast<int16_t>(cx + corner[k][0] * std::cos(angle) - corner[k][1] * std::sin(angle));
                c[2 * k + 1] = static_cast<int16_t>(cy + corner[k][0] * std::sin(angle) + corner[k][1] * std::cos(angle));
            }
        } else if (kind == 1) {
            for (int k = 0; k < 4; ++k) {
                c[2 * k] = static_cast<int16_t>(between(-200, dw + 200));
                c[2 * k + 1] = static_cast<int16_t>(between(-200, dh + 200));
            }
        } else if (kind == 2) {
            for (auto& v : c) v = static_cast<int16_t>(between(-16000, 16000));
        } else {
            // Every corner beyond one side of the destination.
            const int side = between(0, 3);
            for (int k = 0; k < 4; ++k) {
                int x = between(-3000, 3000), y = between(-3000, 3000);
                if (side == 0) x = between(-3000, -1);
                if (side == 1) x = between(dw, dw + 3000);
                if (side == 2) y = between(-3000, -1);
                if (side == 3) y = between(dh, dh + 3000);
                c[2 * k] = static_cast<int16_t>(x);
                c[2 * k + 1] = static_cast<int16_t>(y);
            }
        }
        {
            Fenced fence(source, sourceOffset, uint32_t{sw} * sh);
            ASAN_POISON_MEMORY_REGION(dest.Bytes.data() + dw * dh, 65536 - dw * dh);
            Draw(target, c, src);
            ASAN_UNPOISON_MEMORY_REGION(dest.Bytes.data(), 65536);
        }

        const int minX = std::min({c[0], c[2], c[4], c[6]}), maxX = std::max({c[0], c[2], c[4], c[6]});
        const int minY = std::min({c[1], c[3], c[5], c[7]}), maxY = std::max({c[1], c[3], c[5], c[7]});
        // The first byte written outside the box, or holding what is no texel.
        int stray = -1;
        const bool copies = src.Transparent || !TrailsMode;
        for (int i = 0; i < 65536 && stray < 0; ++i) {
            const int x = i % dw, y = i / dw;
            const bool inBox = i < dw * dh && x >= minX && x <= maxX && y >= minY && y <= maxY;
            if (dest.Bytes[i] != before[i] && (!inBox || kind == 3 || (copies && dest.Bytes[i] >= 64)))
                stray = i;
        }
        ASSERT_EQ(stray, -1) << "at " << stray % dw << "," << stray / dw << ", kind " << kind
                             << ", destination " << dw << " x " << dh << ", corners " << c[0] << ","
                             << c[1] << " " << c[2] << "," << c[3] << " " << c[4] << "," << c[5]
                             << " " << c[6] << "," << c[7];
    }
}

}  // namespace
