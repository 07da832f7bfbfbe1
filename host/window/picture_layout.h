// Where the 320 x 200 picture goes in a window, at the 4:3 of its monitor.
#pragma once

// Where the 320 x 200 picture goes in a window: shown as the 4:3 monitor it was
// made for did (each pixel 1.2 times as tall as wide).
struct PictureRect {
    int X, Y, Width, Height;
};

// The largest 4:3 rectangle that fits an output of this size, centred.
PictureRect PictureRectFor(int outputWidth, int outputHeight);
