// The four sprites: pictures decoded and prepared, corners, the figure's spot, background and rockers.
#include "intro/sprites.h"

#include <cmath>
#include "assets/stored_assets.h"
#include "graphics/image.h"
#include "graphics/quad.h"
#include "intro/arithmetic.h"
#include "picture/decode_jpeg.h"

Sprite Backdrop = {nullptr, 160, 100, 0.0f, 1.0f};
Sprite Figure = {nullptr, 0, 0, 0.0f, 0.0f};
Sprite Rocker1 = {nullptr, 160, 80, 0.3f, 1.8f};
Sprite Rocker2 = {nullptr, 160, 30, -0.1f, 1.0f};

namespace {

constexpr long double FigureScale = 0.402L;
constexpr int16_t FigureRight = 43;
constexpr int16_t FigureBelow = 61;

Image* DecodePicture(const uint8_t* stream, uint16_t length, bool transparent) {
    Image* image = DecodeJpeg(stream, length);
    image->Transparent = transparent ? 1 : 0;
    RemapToRamp(0, *image);
    if (transparent) Despeckle(*image);
    return image;
}

}  // namespace

void SetUpSprites() {
    Backdrop.Picture = DecodePicture(BackdropPicture, sizeof BackdropPicture, false);
    Figure.Picture = DecodePicture(FigurePicture, sizeof FigurePicture, true);
    Figure.Angle = 0.0f;
    PlaceFigure(-2, -1);
    Rocker1.Picture = DecodePicture(Rocker1Picture, sizeof Rocker1Picture, false);
    Rocker2.Picture = DecodePicture(Rocker2Picture, sizeof Rocker2Picture, false);
}

SpriteCorners CornersOf(const Sprite& sprite) {
    const long double angle = sprite.Angle;
    const long double scale = sprite.Scale;
    const float p = static_cast<float>(std::cos(angle) * scale / 2);
    const float q = static_cast<float>(std::sin(angle) * scale / 2);
    const long double w = sprite.Picture->Width;
    const long double h = sprite.Picture->Height;
    const int16_t e = Nearest(w * p - h * q);
    const int16_t f = Nearest(h * p + w * q);
    const int16_t g = Nearest(w * p + h * q);
    const int16_t k = Nearest(w * q - h * p);
    return {{Sub16(sprite.X, e), Add16(sprite.X, g), Add16(sprite.X, e), Sub16(sprite.X, g)},
            {Sub16(sprite.Y, f), Add16(sprite.Y, k), Add16(sprite.Y, f), Sub16(sprite.Y, k)}};
}

void DrawSprite(const Sprite& sprite) {
    SpriteCorners c = CornersOf(sprite);
    DrawQuad(Screen, c.X[0], c.Y[0], c.X[1], c.Y[1], c.X[2], c.Y[2], c.X[3], c.Y[3], *sprite.Picture);
}

void PlaceFigure(int16_t dx, int16_t dy) {
    const long double scale = Backdrop.Scale;
    Figure.X = Add16(Backdrop.X, Nearest(scale * FigureRight + dx));
    Figure.Y = Add16(Backdrop.Y, Nearest(scale * FigureBelow + dy));
    Figure.Scale = static_cast<float>(FigureScale * scale);
}

void DrawPair(int16_t d) {
    DrawSprite(Backdrop);
    PlaceFigure(d, d);
    DrawSprite(Figure);
}

namespace {
// The lower corner strips beside the resting backdrop: rows 110 to 199, columns 0 to
// 61 on the left and 259 to 319 on the right.
constexpr int16_t StripTop = 110;
constexpr int16_t StripHeight = 90;
constexpr int16_t LeftStripWidth = 62;
constexpr int16_t RightStripLeft = 259;
constexpr int16_t RightStripWidth = 61;
}  // namespace

void RedrawBackground(bool wholeScreen) {
    if (wholeScreen) {
        FillRect(0, 0, 320, 200, 0, Screen);
        return;
    }
    FillRect(0, StripTop, LeftStripWidth, StripHeight, 0, Screen);
    FillRect(RightStripLeft, StripTop, RightStripWidth, StripHeight, 0, Screen);
    DrawSprite(Backdrop);
}

void DrawRockers() {
    DrawSprite(Rocker1);
    Rocker1.Angle = -Rocker1.Angle;
    DrawSprite(Rocker2);
    Rocker2.Angle = -Rocker2.Angle;
}
