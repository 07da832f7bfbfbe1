// The sprites: start values, prepared pictures, corners, the figure's spot, background, rockers.
#include "intro/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include "assets/stored_assets.h"
#include "graphics/image.h"
#include "graphics/quad.h"
#include "picture/decode_jpeg.h"
#include "pc/dos_memory.h"
#include "pc/pc_reset.h"
#include "pc/video_bios.h"
#include "tests/support/headless_run.h"

namespace {

// The instances as the program starts with them, before any test changes them.
const Sprite BackdropStart = Backdrop;
const Sprite FigureStart = Figure;
const Sprite Rocker1Start = Rocker1;
const Sprite Rocker2Start = Rocker2;

uint8_t& ScreenAt(int x, int y) { return FarByte(Screen.Pixels, static_cast<uint16_t>(y * 320 + x)); }

std::vector<uint8_t> ScreenBytes() {
    std::vector<uint8_t> bytes(320 * 200);
    for (int i = 0; i < 320 * 200; ++i) bytes[i] = FarByte(Screen.Pixels, static_cast<uint16_t>(i));
    return bytes;
}

void FillScreen(uint8_t colour) { FillRect(0, 0, 320, 200, colour, Screen); }

class SpritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PcReset(true, 448);
        InitPictureDecoding();
        Backdrop = BackdropStart;
        Figure = FigureStart;
        Rocker1 = Rocker1Start;
        Rocker2 = Rocker2Start;
        TrailsMode = 0;
        Screen = Image{320, 200, DosSegment(VideoSegment), 0};
        SetUpSprites();
        SetVideoMode(GraphicsMode13h);
    }
};

TEST(Sprites, StartWithTheirPlacesAnglesAndScalesAs32BitFloats) {
    struct Case {
        const Sprite& S;
        int X, Y;
        double Angle, Scale;
    } cases[] = {{BackdropStart, 160, 100, 0, 1},
                 {FigureStart, 0, 0, 0, 0},
                 {Rocker1Start, 160, 80, 0.30000001192092896, 1.7999999523162842},
                 {Rocker2Start, 160, 30, -0.10000000149011612, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.S.Picture, nullptr);
        EXPECT_EQ(c.S.X, c.X);
        EXPECT_EQ(c.S.Y, c.Y);
        EXPECT_EQ(static_cast<double>(c.S.Angle), c.Angle);
        EXPECT_EQ(static_cast<double>(c.S.Scale), c.Scale);
    }
}

TEST_F(SpritesTest, SetUpGivesEachSpriteItsPreparedPictureAndPlacesTheFigure) {
    struct Case {
        const Sprite& S;
        int Width, Height, Transparent;
    } cases[] = {{Backdrop, 197, 200, 0}, {Figure, 253, 190, 1}, {Rocker1, 74, 32, 0}, {Rocker2, 113, 16, 0}};
    for (const Case& c : cases) {
        ASSERT_NE(c.S.Picture, nullptr);
        const Image& picture = *c.S.Picture;
        EXPECT_EQ(picture.Width, c.Width);
        EXPECT_EQ(picture.Height, c.Height);
        EXPECT_EQ(picture.Transparent, c.Transparent);
        uint8_t highest = 0;
        for (uint32_t i = 0; i < uint32_t{picture.Width} * picture.Height; ++i)
            highest = std::max(highest, FarByte(picture.Pixels, static_cast<uint16_t>(i)));
        EXPECT_LE(highest, 63) << c.Width;  // on the ramp
        EXPECT_GE(highest, 32) << c.Width;  // but not darkened twice
    }
    EXPECT_EQ(Figure.X, 201);
    EXPECT_EQ(Figure.Y, 160);
    EXPECT_EQ(Figure.Angle, 0.0f);
    EXPECT_EQ(Figure.Scale, static_cast<float>(0.402L));
}

TEST_F(SpritesTest, TheFigureIsDespeckledAfterItsRemap) {
    Image* plain = DecodeJpeg(FigurePicture, sizeof FigurePicture);
    plain->Transparent = 1;
    RemapToRamp(0, *plain);
    Image* cleaned = DecodeJpeg(FigurePicture, sizeof FigurePicture);
    cleaned->Transparent = 1;
    RemapToRamp(0, *cleaned);
    Despeckle(*cleaned);
    int differsFromPlain = 0, differsFromCleaned = 0;
    for (uint16_t i = 0; i < 253 * 190; ++i) {
        uint8_t v = FarByte(Figure.Picture->Pixels, i);
        differsFromPlain += v != FarByte(plain->Pixels, i);
        differsFromCleaned += v != FarByte(cleaned->Pixels, i);
    }
    EXPECT_GT(differsFromPlain, 0);
    EXPECT_EQ(differsFromCleaned, 0);
}

TEST(Sprites, CornersAreTheTurnedScaledRectangleWithHalvesToEvenAnd16BitSums) {
    Image backdrop{197, 200, {}, 0}, figure{253, 190, {}, 0}, rocker1{74, 32, {}, 0}, rocker2{113, 16, {}, 0};
    struct Case {
        Sprite S;
        std::array<int, 8> Corners;  // top-left, top-right, bottom-right, bottom-left
    } cases[] = {
        // 98.5 goes to 98: the backdrop leaves columns 0..61 and 259..319 alone.
        {{&backdrop, 160, 100, 0.0f, 1.0f}, {62, 0, 258, 0, 258, 200, 62, 200}},
        {{&rocker1, 160, 80, 0.3f, 1.8f}, {105, 33, 232, 72, 215, 127, 88, 88}},
        {{&rocker2, 160, 30, -0.1f, 1.0f}, {103, 28, 215, 16, 217, 32, 105, 44}},
        // w p - h q is 10.4999998 with p and q kept as floats, 10.5000001 without.
        {{&figure, 201, 160, 0.7608f, 0.402f}, {191, 97, 264, 167, 211, 223, 138, 153}},
        // Past 32767 the column wraps around.
        {{&backdrop, 32700, -32700, 0.0f, 1.0f}, {32602, -32800 + 65536, 32798 - 65536, -32800 + 65536, 32798 - 65536,
                                                  -32600, 32602, -32600}},
    };
    for (const Case& c : cases) {
        SpriteCorners corners = CornersOf(c.S);
        std::array<int, 8> got;
        for (int i = 0; i < 4; ++i) {
            got[2 * i] = corners.X[i];
            got[2 * i + 1] = corners.Y[i];
        }
        EXPECT_EQ(got, c.Corners) << c.S.Picture->Width << " at angle " << c.S.Angle;
    }
}

TEST(Sprites, PlaceFigureKeepsItsSpotOnTheBackdropWithHalvesToEven) {
    struct Case {
        int16_t BackdropX, BackdropY;
        float BackdropScale;
        int16_t Dx, Dy;
        int X, Y;
        float Scale;
    } cases[] = {
        {160, 100, 1.0f, -2, -1, 201, 160, static_cast<float>(0.402L)},
        // nearest(62.5) = 62 and nearest(89.5) = 90
        {120, 50, 1.5f, -2, -2, 182, 140, static_cast<float>(0.402L * 1.5L)},
        {80, 10, 2.0f, -2, -2, 164, 130, static_cast<float>(0.402L * 2)},
        // nearest(107.5) = 108 and nearest(152.5) = 152
        {40, -40, 2.5f, 0, 0, 148, 112, static_cast<float>(0.402L * 2.5L)},
        {32760, 0, 1.0f, 0, 0, 32803 - 65536, 61, static_cast<float>(0.402L)},
    };
    for (const Case& c : cases) {
        Backdrop.X = c.BackdropX;
        Backdrop.Y = c.BackdropY;
        Backdrop.Scale = c.BackdropScale;
        Figure.Angle = 0.7f;
        PlaceFigure(c.Dx, c.Dy);
        EXPECT_EQ(Figure.X, c.X) << c.BackdropScale;
        EXPECT_EQ(Figure.Y, c.Y) << c.BackdropScale;
        EXPECT_EQ(Figure.Scale, c.Scale) << c.BackdropScale;
        EXPECT_EQ(Figure.Angle, 0.7f);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(0.402L * 1.5L), 0.603f);
    Backdrop = BackdropStart;
    Figure = FigureStart;
}

TEST_F(SpritesTest, TheBackdropAtRestCoversColumns62To258AndEveryRow) {
    FillScreen(99);
    DrawSprite(Backdrop);
    int left = 320, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (ScreenAt(x, y) != 99) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 62);
    EXPECT_EQ(right, 258);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 199);
}

TEST_F(SpritesTest, RedrawBackgroundClearsTheCornerStripsOrTheWholeScreen) {
    FillScreen(99);
    DrawSprite(Backdrop);
    const std::vector<uint8_t> backdropAlone = ScreenBytes();
    FillScreen(99);
    RedrawBackground(false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool strip = y >= 110 && (x < 62 || x >= 259);
            uint8_t expected = strip ? 0 : backdropAlone[y * 320 + x];
            ASSERT_EQ(ScreenAt(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(ScreenAt(10, 50), 99);   // above the strips: untouched
    EXPECT_EQ(ScreenAt(300, 109), 99);

    FillScreen(99);
    RedrawBackground(true);
    std::vector<uint8_t> screen = ScreenBytes();
    EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(SpritesTest, DrawRockersTwiceDrawsEachRockerAtBothTilts) {
    auto drawnAlone = [](Sprite rocker1, Sprite rocker2) {
        FillScreen(0);
        DrawSprite(rocker1);
        DrawSprite(rocker2);
        return ScreenBytes();
    };
    const Sprite tilted1 = Rocker1, tilted2 = Rocker2;
    Sprite back1 = Rocker1, back2 = Rocker2;
    back1.Angle = -back1.Angle;
    back2.Angle = -back2.Angle;
    const std::vector<uint8_t> firstBeat = drawnAlone(tilted1, tilted2);
    const std::vector<uint8_t> secondBeat = drawnAlone(back1, back2);
    ASSERT_NE(firstBeat, secondBeat);

    FillScreen(0);
    DrawRockers();
    EXPECT_EQ(ScreenBytes(), firstBeat);
    EXPECT_EQ(Rocker1.Angle, -0.3f);
    EXPECT_EQ(Rocker2.Angle, 0.1f);
    FillScreen(0);
    DrawRockers();
    EXPECT_EQ(ScreenBytes(), secondBeat);
    EXPECT_EQ(Rocker1.Angle, 0.3f);
    EXPECT_EQ(Rocker2.Angle, -0.1f);
}

TEST_F(SpritesTest, DrawPairDrawsTheBackdropThenTheFigurePlacedOnIt) {
    Backdrop.X = 120;
    Backdrop.Y = 50;
    Backdrop.Scale = 1.5f;
    FillScreen(0);
    DrawPair(-2);
    std::vector<uint8_t> pair = ScreenBytes();
    EXPECT_EQ(Figure.X, 182);
    EXPECT_EQ(Figure.Y, 140);
    FillScreen(0);
    DrawSprite(Backdrop);
    DrawSprite(Figure);
    EXPECT_EQ(pair, ScreenBytes());
    FillScreen(0);
    DrawSprite(Backdrop);
    EXPECT_NE(pair, ScreenBytes());  // the figure shows on it
}

// Not enough DOS memory: for the decoder's buffer plus any picture (64 KB), or for the
// figure after the backdrop (103 KB). The program ends quietly before the mode change,
// so no frame is ever shown.
TEST(SpritesProgram, AFailedPictureAllocationEndsWithCodeZeroBeforeTheModeChange) {
    for (const char* kilobytes : {"103", "128"}) {  // the backdrop, then the figure
        HeadlessRun run = RunHeadless(INTRO_PATH, {},
                                      {{"RETRACE_CARDS", "none"}, {"RETRACE_DOS_MEMORY", kilobytes}, {"RETRACE_KEYS", "esc@5"}},
                                      "all", false);
        EXPECT_EQ(run.Run.ExitCode, 0) << kilobytes;
        EXPECT_EQ(run.Run.Stdout, "") << kilobytes << ": the program ends without a word";
        EXPECT_EQ(run.Run.Stderr.rfind("retrace: DOS memory ran short: a block of ", 0), 0u) << run.Run.Stderr;
        EXPECT_EQ(std::count(run.Run.Stderr.begin(), run.Run.Stderr.end(), '\n'), 1) << run.Run.Stderr;
        EXPECT_TRUE(run.Frames.empty()) << kilobytes;
    }
}

}  // namespace
