// The pixels a triangle fills inside a box: the figure the window sums into a frame's overdraw.
#include <gtest/gtest.h>

#include "engine/render/Coverage.h"

namespace bs {
namespace {

struct AreaCase {
    const char* what;
    Vector2 a, b, c;
    PixelBox box;
    double area;
};

TEST(PixelsFilledTest, TriangleAreaInsideTheBox) {
    const PixelBox window{0, 0, 100, 50};
    const AreaCase cases[] = {
        {"wholly inside", {10, 10}, {30, 10}, {10, 30}, window, 200},
        {"wound the other way", {10, 10}, {10, 30}, {30, 10}, window, 200},
        {"half of a window-sized quad", {0, 0}, {100, 0}, {100, 50}, window, 2500},
        {"over the left edge: the corner inside", {-10, 0}, {10, 0}, {-10, 20}, window, 50},
        {"larger than the window on every side", {-1000, -1000}, {3000, -1000}, {-1000, 3000}, window, 5000},
        {"wholly outside", {200, 10}, {220, 10}, {200, 30}, window, 0},
        {"of no area", {10, 10}, {20, 20}, {30, 30}, window, 0},
        {"inside a clip", {0, 0}, {40, 0}, {0, 40}, PixelBox{0, 0, 10, 10}, 100},
        {"an empty box", {0, 0}, {40, 0}, {0, 40}, PixelBox{5, 5, 5, 20}, 0},
    };
    for (const AreaCase& c : cases) EXPECT_NEAR(TriangleAreaInBox(c.a, c.b, c.c, c.box), c.area, 1e-3) << c.what;
}

// Where a partly transparent texture can change pixels: the part of the triangle whose texture
// coordinates reach its visible texels.
TEST(PixelsFilledTest, TexturedBoundsKeepToTheVisibleTexels) {
    // A quad's upper-left triangle, 100 x 100 pixels, texture coordinates 0..1 across it.
    const DrawVertex a{{0, 0}, Color::White(), {0, 0}}, b{{100, 0}, Color::White(), {1, 0}},
        c{{0, 100}, Color::White(), {0, 1}};
    Bounds out;
    ASSERT_TRUE(TexturedBounds(a, b, c, 0, 0, 1, 1, out));
    EXPECT_NEAR(out.x1, 100, 1e-3);
    EXPECT_NEAR(out.y1, 100, 1e-3);
    ASSERT_TRUE(TexturedBounds(a, b, c, 0.1f, 0.2f, 0.3f, 0.4f, out));
    EXPECT_NEAR(out.x0, 10, 1e-3);
    EXPECT_NEAR(out.y0, 20, 1e-3);
    EXPECT_NEAR(out.x1, 30, 1e-3);
    EXPECT_NEAR(out.y1, 40, 1e-3);
    EXPECT_FALSE(TexturedBounds(a, b, c, 0.8f, 0.8f, 1, 1, out)) << "that corner of the quad is the other triangle's";
}

}  // namespace
}  // namespace bs
