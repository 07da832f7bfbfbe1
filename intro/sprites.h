// The turned, scaled pictures of the presentation: backdrop, figure and the two rockers.
#pragma once
#include <cstdint>

struct Image;

// A picture placed on the screen as a rotated, scaled quad about its centre.
struct Sprite {
    Image* Picture;
    int16_t X;      // screen column of the picture's centre
    int16_t Y;      // screen row of the picture's centre
    float Angle;    // radians; positive turns clockwise on the screen
    float Scale;    // 1 draws the picture at its own size
};

extern Sprite Backdrop;
extern Sprite Figure;   // kept on one spot of the backdrop by PlaceFigure
extern Sprite Rocker1;
extern Sprite Rocker2;

// Decodes and prepares the stored pictures, gives them to the sprites and places
// Figure. Picture decoding must have been initialised. A refused stream or a failed
// allocation ends the program.
void SetUpSprites();

// Where DrawSprite puts the picture's top-left, top-right, bottom-right and
// bottom-left corners.
struct SpriteCorners {
    int16_t X[4];
    int16_t Y[4];
};
SpriteCorners CornersOf(const Sprite& sprite);

void DrawSprite(const Sprite& sprite);

// Figure on the same spot of the backdrop picture (43, 61 pixels right of and below
// its centre) whatever Backdrop's place and zoom, nudged by whole screen pixels.
void PlaceFigure(int16_t dx, int16_t dy);

// Backdrop, then Figure placed on it with offsets d, d.
void DrawPair(int16_t d);

// With wholeScreen (once the stage is gone) the whole screen cleared; otherwise the lower
// corner strips beside the resting backdrop cleared and the backdrop drawn again.
void RedrawBackground(bool wholeScreen);

// Each rocker drawn, then tilted the other way for the next beat.
void DrawRockers();
