// A picture being drawn, one level per pixel, its background marked when shown transparently.
#pragma once
#include <cstdint>
#include <vector>

// A picture being drawn: one level per pixel, 0 black to 255 white. Levels outside that
// range are allowed while drawing; the JPEG coder takes them as they are.
struct GreyPicture {
    int Width = 0;
    int Height = 0;
    std::vector<double> Levels;
    // For a picture shown transparently: 1 where the pixel is background, whose decoded
    // level need only stay dark enough to vanish. Empty for an opaque picture.
    std::vector<uint8_t> SeeThrough;

    GreyPicture(int width, int height, double level = 0.0)
        : Width(width), Height(height), Levels(static_cast<size_t>(width) * static_cast<size_t>(height), level) {}
    double& At(int x, int y) { return Levels[Index(x, y)]; }
    double At(int x, int y) const { return Levels[Index(x, y)]; }
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x);
    }
};
