// The shapes, and painting them with anti-aliased edges or adding light through them.
#include "tools/asset_maker/drawing.h"

#include <algorithm>
#include <cmath>

Shape Ellipse(double cx, double cy, double rx, double ry) {
    return {[=](double x, double y) {
                double u = (x - cx) / rx;
                double v = (y - cy) / ry;
                return u * u + v * v <= 1.0;
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape Ring(double cx, double cy, double inner, double outer) {
    return {[=](double x, double y) {
                double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return d >= inner * inner && d <= outer * outer;
            },
            cx - outer, cy - outer, cx + outer, cy + outer};
}

Shape RoundedBox(double x0, double y0, double x1, double y1, double radius) {
    return {[=](double x, double y) {
                if (x < x0 || x > x1 || y < y0 || y > y1) return false;
                double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
                double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
                return dx * dx + dy * dy <= radius * radius;
            },
            x0, y0, x1, y1};
}

Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth) {
    auto inside = [=](double x, double y) {
        double dx = x1 - x0;
        double dy = y1 - y0;
        double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        double px = x0 + t * dx - x;
        double py = y0 + t * dy - y;
        return px * px + py * py <= halfWidth * halfWidth;
    };
    return {inside, std::min(x0, x1) - halfWidth, std::min(y0, y1) - halfWidth,
            std::max(x0, x1) + halfWidth, std::max(y0, y1) + halfWidth};
}

Shape Without(Shape shape, Shape hole) {
    return {[=](double x, double y) { return shape(x, y) && !hole(x, y); }, shape.X0, shape.Y0,
            shape.X1, shape.Y1};
}

Shape Everywhere() {
    return {[](double, double) { return true; }, -1e9, -1e9, 1e9, 1e9};
}

namespace {

template <typename Apply>
void Cover(GreyPicture& picture, const Shape& shape, Apply apply) {
    int xFrom = std::max(0, static_cast<int>(std::floor(shape.X0)));
    int yFrom = std::max(0, static_cast<int>(std::floor(shape.Y0)));
    int xTo = std::min(picture.Width - 1, static_cast<int>(std::floor(shape.X1)));
    int yTo = std::min(picture.Height - 1, static_cast<int>(std::floor(shape.Y1)));
    for (int y = yFrom; y <= yTo; ++y)
        for (int x = xFrom; x <= xTo; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (shape(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
            if (hits) apply(picture.At(x, y), hits / 16.0, x + 0.5, y + 0.5);
        }
}

}  // namespace

void Paint(GreyPicture& picture, const Shape& shape, const Shade& shade, double opacity) {
    Cover(picture, shape, [&](double& level, double coverage, double x, double y) {
        double a = coverage * opacity;
        level = level * (1.0 - a) + shade(x, y) * a;
    });
}

void Paint(GreyPicture& picture, const Shape& shape, double level, double opacity) {
    Paint(picture, shape, [level](double, double) { return level; }, opacity);
}

void AddLight(GreyPicture& picture, const Shape& shape, const Shade& light) {
    Cover(picture, shape, [&](double& level, double coverage, double x, double y) {
        level += light(x, y) * coverage;
    });
}
