// The largest centred 4:3 rectangle for outputs of every shape.
#include "host/window/picture_layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    int Width, Height;
    PictureRect Want;
};

TEST(PictureLayoutTest, LargestCentredFourByThreeRectangle) {
    const LayoutCase cases[] = {
        {960, 720, {0, 0, 960, 720}},     // the window as opened
        {1000, 600, {100, 0, 800, 600}},  // wide: bars left and right
        {800, 800, {0, 100, 800, 600}},   // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},
        {1281, 1024, {0, 32, 1281, 960}},
        {1, 1, {0, 0, 1, 0}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const LayoutCase& c : cases) {
        PictureRect r = PictureRectFor(c.Width, c.Height);
        EXPECT_EQ(r.X, c.Want.X) << c.Width << " x " << c.Height;
        EXPECT_EQ(r.Y, c.Want.Y) << c.Width << " x " << c.Height;
        EXPECT_EQ(r.Width, c.Want.Width) << c.Width << " x " << c.Height;
        EXPECT_EQ(r.Height, c.Want.Height) << c.Width << " x " << c.Height;
    }
}

}  // namespace
