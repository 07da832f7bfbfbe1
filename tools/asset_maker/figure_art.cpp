// The figure: a boombox on black, with a dark rim, handle, aerial, speakers and keys.
#include "tools/asset_maker/art.h"

namespace {

// Below black: the coder's ringing around the figure then stays under the transparent
// levels instead of leaving a grey haze on the background.
constexpr double Background = 0.0;

void DrawSpeaker(GreyPicture& p, double cx, double cy, double r) {
    Paint(p, Ellipse(cx, cy, r + 3, r + 3), 225);  // chrome rim
    Paint(p, Ring(cx, cy, r + 1.5, r + 3), 150);
    // The cone: darker towards the middle, lit from the upper left.
    Paint(p, Ellipse(cx, cy, r, r), [=](double x, double y) {
        double dx = (x - cx) / r;
        double dy = (y - cy) / r;
        return 100.0 + 30.0 * (dx * dx + dy * dy) - 14.0 * (dx + dy);
    });
    Paint(p, Ring(cx, cy, r * 0.68, r * 0.68 + 2.2), 150);
    Paint(p, Ring(cx, cy, r * 0.42, r * 0.42 + 2.0), 140);
    Paint(p, Ellipse(cx, cy, r * 0.28, r * 0.28), [=](double x, double y) {
        double dx = (x - cx) / (r * 0.28);
        double dy = (y - cy) / (r * 0.28);
        return 200.0 - 45.0 * (dx + dy);
    });
    Paint(p, Ellipse(cx - r * 0.09, cy - r * 0.09, r * 0.09, r * 0.09), 250);
}

// The outline of the box: handle, aerial, keys, body and feet, grown by g.
void PaintSilhouette(GreyPicture& p, double g, double level) {
    Paint(p, Without(RoundedBox(60 - g, 4 - g, 193 + g, 60, 18 + g), RoundedBox(74 + g, 17 + g, 179 - g, 70, 9)),
          level);
    Paint(p, Stroke(216, 56, 243, 6, 2.4 + g), level);
    Paint(p, Ellipse(243, 6, 4 + g, 4 + g), level);
    for (int i = 0; i < 5; ++i) {
        double x = 92 + i * 14;
        Paint(p, RoundedBox(x - g, 40 - g, x + 10 + g, 50, 2 + g), level);
    }
    Paint(p, RoundedBox(4 - g, 48 - g, 249 + g, 182 + g, 14 + g), level);
    Paint(p, RoundedBox(28 - g, 180, 62 + g, 188 + g, 3 + g), level);
    Paint(p, RoundedBox(191 - g, 180, 225 + g, 188 + g, 3 + g), level);
}

}  // namespace

GreyPicture DrawFigure() {
    GreyPicture p(253, 190, Background);

    // A dark rim all round keeps the step to the black background small, so the coder's
    // ringing stays faint and inside the clamping range.
    PaintSilhouette(p, 3.0, 92);

    // Carrying handle and aerial behind the body.
    Paint(p, Without(RoundedBox(60, 4, 193, 60, 18), RoundedBox(74, 17, 179, 70, 9)),
          [](double, double y) { return 215.0 - y * 0.8; });
    Paint(p, Stroke(216, 56, 243, 6, 2.4), 170);
    Paint(p, Ellipse(243, 6, 4, 4), 200);

    // Body, lighter at the top; a bright rim along its upper edge.
    Paint(p, RoundedBox(4, 48, 249, 182, 14), [](double, double y) { return 190.0 - (y - 48) * 0.45; });
    Paint(p, RoundedBox(12, 52, 241, 57, 2.5), 235);
    Paint(p, RoundedBox(4, 176, 249, 182, 5), 110);

    // Keys along the top.
    for (int i = 0; i < 5; ++i) {
        double x = 92 + i * 14;
        Paint(p, RoundedBox(x, 40, x + 10, 50, 2), 225);
    }

    DrawSpeaker(p, 60, 122, 42);
    DrawSpeaker(p, 193, 122, 42);

    // Tuner window with a scale and a pointer.
    Paint(p, RoundedBox(104, 64, 149, 80, 3), 95);
    for (int i = 0; i < 7; ++i) {
        double x = 108.5 + i * 6;
        Paint(p, RoundedBox(x, 67, x + 1.6, i % 2 ? 71 : 74, 0.5), 175);
    }
    Paint(p, RoundedBox(129, 66, 131.5, 78, 0.8), 250);

    // Cassette door with its window and reels.
    Paint(p, RoundedBox(106, 86, 147, 150, 4), 150);
    Paint(p, RoundedBox(109, 89, 144, 147, 3), 112);
    Paint(p, RoundedBox(113, 101, 140, 121, 3), 88);
    for (double cx : {119.5, 133.5}) {
        Paint(p, Ellipse(cx, 111, 5.5, 5.5), 205);
        Paint(p, Ellipse(cx, 111, 2.2, 2.2), 100);
    }

    // Transport buttons.
    for (int i = 0; i < 4; ++i) {
        double x = 106 + i * 10.5;
        Paint(p, RoundedBox(x, 155, x + 8.5, 166, 2), i == 1 ? 250 : 200);
    }

    // Feet.
    Paint(p, RoundedBox(28, 180, 62, 188, 3), 130);
    Paint(p, RoundedBox(191, 180, 225, 188, 3), 130);

    // What no shape touched is background.
    p.SeeThrough.resize(p.Levels.size());
    for (size_t i = 0; i < p.Levels.size(); ++i) p.SeeThrough[i] = p.Levels[i] == Background;
    return p;
}
