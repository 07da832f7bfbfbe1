// The backdrop: a curtained stage, its floor in perspective, a lamp truss and light where the figure stands.
#include <algorithm>
#include <cmath>

#include "tools/asset_maker/art.h"
#include "tools/asset_maker/plain_math.h"

namespace {

constexpr int Width = 197;
constexpr int Height = 200;
constexpr double FloorTop = 128.0;
// Where the figure stands: 43 right of and 61 below the picture's centre, and the floor
// under its feet.
constexpr double SpotX = 98.5 + 43.0;
constexpr double SpotFloor = 193.0;

struct Lamp {
    double X;       // on the truss
    double AimX;    // where the beam meets the floor
    double AimY;
    double Strength;
};

double Beam(const Lamp& lamp, double x, double y) {
    const double top = 17.0;
    if (y < top) return 0.0;
    double t = (y - top) / (lamp.AimY - top);
    double centre = lamp.X + t * (lamp.AimX - lamp.X);
    double half = 3.0 + t * 24.0;
    double d = (x - centre) / half;
    if (d * d >= 1.0) return 0.0;
    double across = (1.0 - d * d) * (1.0 - d * d);
    double along = t < 1.0 ? 0.55 + 0.45 * t : std::max(0.0, 1.0 - (t - 1.0) * 6.0);
    return lamp.Strength * across * along;
}

}  // namespace

GreyPicture DrawBackdrop() {
    GreyPicture p(Width, Height);

    // Back wall: curtain folds, darker towards the top.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            double fold = 0.5 + 0.5 * Sine(x * 2.0 * Pi / 15.0 + 0.8 * Sine(x * 0.05));
            double height = y / FloorTop;
            p.At(x, y) = (14.0 + 22.0 * fold * fold) * (0.45 + 0.55 * height);
        }

    // Floor in perspective: boards running to a vanishing point above the stage, and
    // joints closer together towards the back.
    const double vanishX = 98.5;
    const double vanishY = 60.0;
    for (int y = static_cast<int>(FloorTop); y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            double depth = (y + 0.5 - FloorTop) / (Height - FloorTop);  // 0 far .. 1 near
            double level = 26.0 + 30.0 * depth;
            double ray = (x + 0.5 - vanishX) / (y + 0.5 - vanishY);  // constant along a board
            double board = ray * 6.0 - std::floor(ray * 6.0);
            double width = 0.06 / (0.3 + depth);
            if (board < width || board > 1.0 - width) level += 16.0;
            double z = 1.0 / (y + 0.5 - vanishY);  // inverse distance
            double joint = z * 340.0 - std::floor(z * 340.0);
            if (joint < 0.1) level += 10.0;
            p.At(x, y) = level;
        }
    // The front edge of the stage.
    Paint(p, RoundedBox(-2, FloorTop - 1, Width + 2, FloorTop + 1.5, 0.5), 60);

    // The lighting truss with its lamps.
    Paint(p, RoundedBox(-2, 5, Width + 2, 8, 1), 70);
    Paint(p, RoundedBox(-2, 13, Width + 2, 15.5, 1), 60);
    for (int i = 0; i < 14; ++i) {
        double x = i * 15.0;
        Paint(p, Stroke(x, 7, x + 7.5, 14, 0.8), 55);
        Paint(p, Stroke(x + 7.5, 14, x + 15, 7, 0.8), 55);
    }
    const Lamp lamps[] = {
        {24, SpotX - 10, SpotFloor, 95},
        {74, SpotX - 4, SpotFloor, 70},
        {124, 40, SpotFloor + 2, 45},
        {176, SpotX + 6, SpotFloor, 90},
    };
    for (const Lamp& lamp : lamps) {
        Paint(p, RoundedBox(lamp.X - 7, 9, lamp.X + 7, 19, 3), 80);
        Paint(p, Ellipse(lamp.X, 18, 5, 2.6), 250);
    }
    AddLight(p, Everywhere(), [&](double x, double y) {
        double light = 0.0;
        for (const Lamp& lamp : lamps) light += Beam(lamp, x, y);
        return light;
    });

    // The pool of light where the figure stands, and a fainter one under the third lamp.
    AddLight(p, Ellipse(SpotX, SpotFloor, 62, 14), [](double x, double y) {
        double u = (x - SpotX) / 62.0;
        double v = (y - SpotFloor) / 14.0;
        double r = 1.0 - (u * u + v * v);
        return 120.0 * r * r;
    });
    AddLight(p, Ellipse(40, SpotFloor + 2, 34, 8), [](double x, double y) {
        double u = (x - 40) / 34.0;
        double v = (y - SpotFloor - 2) / 8.0;
        double r = 1.0 - (u * u + v * v);
        return 45.0 * r * r;
    });

    for (double& level : p.Levels) level = std::clamp(level, 0.0, 255.0);
    return p;
}
