// Shapes as inside tests with boxes, and painting them into a grey picture.
#pragma once
#include <functional>

#include "tools/asset_maker/grey_picture.h"

// A shape: an inside test on picture coordinates (pixel centres at x + 0.5, y + 0.5) and
// a box that holds it.
struct Shape {
    std::function<bool(double x, double y)> Inside;
    double X0, Y0, X1, Y1;
    bool operator()(double x, double y) const { return Inside(x, y); }
};
// A level that may vary over the picture.
using Shade = std::function<double(double x, double y)>;

Shape Ellipse(double cx, double cy, double rx, double ry);
Shape Ring(double cx, double cy, double inner, double outer);
Shape RoundedBox(double x0, double y0, double x1, double y1, double radius);
// A stroke of the given half width from (x0, y0) to (x1, y1), with round ends.
Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth);
Shape Without(Shape shape, Shape hole);
// Everywhere.
Shape Everywhere();

// Paints the shape with anti-aliased edges (4 x 4 samples a pixel).
void Paint(GreyPicture& picture, const Shape& shape, const Shade& shade, double opacity = 1.0);
void Paint(GreyPicture& picture, const Shape& shape, double level, double opacity = 1.0);
// Adds light: the level grows by light x coverage.
void AddLight(GreyPicture& picture, const Shape& shape, const Shade& light);
