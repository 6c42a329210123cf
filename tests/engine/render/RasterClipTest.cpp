// Geometry that leaves the target or the command's clip rectangle, and geometry that is not drawable at all.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

using test::V;

constexpr int SIZE = 64;
// Drawn once over black it gives 128; a pixel covered twice would come out near 192 and a missed
// one stays 0. That makes gaps and overlaps between pieces of a triangle visible.
const Color HALF_WHITE{1, 1, 1, 0.5f};

class RasterClip : public ::testing::Test {
protected:
    RasterClip() : backend(SIZE, SIZE) {}
    // Starts from opaque black, so a red value above 0 can come only from the list. Tests fill the
    // list first and then call this.
    void Render() {
        backend.BeginFrame(Color::Black());
        backend.Draw(list);
    }
    uint8_t Red(int x, int y) const { return backend.Target().GetPixel(x, y).r; }

    LogCapture log;
    OffscreenBackend backend;
    DrawList list;
};

// The on-screen part of each triangle is the half-plane 2x + y < 60 (no pixel centre lies on that line);
// its other corners are far off-screen, near or beyond the range where the rasteriser cuts triangles down.
struct HalfPlaneCase {
    // Becomes part of the test's name, so it must be unique and consist of letters, digits and
    // underscores.
    const char* name;
    Vector2 a, b, c;
};

class RasterHalfPlane : public RasterClip, public ::testing::WithParamInterface<HalfPlaneCase> {};

TEST_P(RasterHalfPlane, OffscreenCornersLeaveTheVisiblePartExact) {
    const HalfPlaneCase& k = GetParam();
    const uint32_t a = list.AddVertex(V(k.a.x, k.a.y, HALF_WHITE)), b = list.AddVertex(V(k.b.x, k.b.y, HALF_WHITE)),
                   c = list.AddVertex(V(k.c.x, k.c.y, HALF_WHITE));
    list.AddTriangle(a, b, c);
    Render();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // At the centre the sum is 2x + y + 1.5, which is never exactly 60, so no rule for
            // ties is involved. In row 0, x = 29 gives 59.5 and is inside; in row 1 it gives 60.5
            // and is outside.
            const bool inside = 2 * (x + 0.5) + (y + 0.5) < 60;
            ASSERT_EQ(Red(x, y), inside ? 128 : 0) << "pixel " << x << "," << y;
        }
    // Counts the triangle from the list once, even when it has to be cut into pieces for drawing.
    EXPECT_EQ(backend.Stats().triangles, 1);
}

// The first two corners, or the last two with reversed winding, lie on 2x + y = 60: -2097152 * 2 +
// 4194364 = 60. The coordinates are whole numbers below 2^24 in size, so float holds them exactly
// and the edge does not shift.
INSTANTIATE_TEST_SUITE_P(
    Cases, RasterHalfPlane,
    ::testing::Values(HalfPlaneCase{"Near", {-100, 260}, {30, 0}, {-100, -100}},
                      HalfPlaneCase{"FarBeyondGuard", {-2097152, 4194364}, {30, 0}, {-2097152, -2097152}},
                      HalfPlaneCase{"FarReversedWinding", {-2097152, -2097152}, {30, 0}, {-2097152, 4194364}},
                      HalfPlaneCase{"AllCornersFar", {-4194304, 8388668}, {4194304, -8388548}, {-8388608, -8388608}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterClip, ScreenCoveringTriangleWithHugeCornersFillsEveryPixelOnce) {
    // The slanted side lies on x + y = 2e7, far from the target, so no outer edge crosses the
    // screen. A wrong pixel would have to come from an inner seam between cut pieces.
    const uint32_t a = list.AddVertex(V(-1e7f, -1e7f, HALF_WHITE)), b = list.AddVertex(V(3e7f, -1e7f, HALF_WHITE)),
                   c = list.AddVertex(V(-1e7f, 3e7f, HALF_WHITE));
    list.AddTriangle(a, b, c);
    Render();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) ASSERT_EQ(Red(x, y), 128) << x << "," << y;
}

TEST_F(RasterClip, QuadsOverTheEdgesDrawTheirVisiblePart) {
    // Ends at -10 + 20 = 10, which is exclusive: pixel (9, 9) is filled and (10, 10) is not. The
    // next quad starts at 54, so column 53 stays black.
    AddRectQuad(list, 0, {-10, -10, 20, 20}, Color::White());       // top-left corner
    AddRectQuad(list, 0, {54, 54, 100, 100}, Color::White());       // bottom-right, mostly outside
    AddRectQuad(list, 0, {-500, 30, 10, 5}, Color::White());        // wholly outside
    AddRotatedQuad(list, 0, {64, 20}, {30, 30}, 0.7f, Color::White());  // straddles the right edge
    Render();
    EXPECT_EQ(Red(0, 0), 255);
    EXPECT_EQ(Red(9, 9), 255);
    EXPECT_EQ(Red(10, 10), 0);
    EXPECT_EQ(Red(54, 54), 255);
    EXPECT_EQ(Red(63, 63), 255);
    EXPECT_EQ(Red(53, 63), 0);
    EXPECT_EQ(Red(63, 20), 255);
    EXPECT_EQ(Red(0, 32), 0);
}

TEST_F(RasterClip, ClipRectangleLimitsACommand) {
    // Covers x 10..17 and y 20..23, since the right and bottom ends are exclusive. The quad fills
    // the whole target, so what remains visible is the clip itself.
    list.SetClip({10, 20, 8, 4});
    AddRectQuad(list, 0, {0, 0, 64, 64}, Color::White());
    // -20 + 30 = 10 leaves columns 0..9, and rows 60..63 are what the target has of 60..89.
    list.SetClip({-20, 60, 30, 30});  // partly outside the target
    AddRectQuad(list, 0, {0, 0, 64, 64}, {1, 0, 0, 1});
    // An empty clip must hide everything and not be taken for no clip at all; otherwise green
    // would cover the target.
    list.SetClip({30, 30, 0, 10});  // empty
    AddRectQuad(list, 0, {0, 0, 64, 64}, {0, 1, 0, 1});
    list.ClearClip();
    // A single blue pixel outside the earlier clips shows that drawing is unrestricted again.
    AddRectQuad(list, 0, {40, 0, 1, 1}, {0, 0, 1, 1});
    Render();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            Rgba8 want{0, 0, 0, 255};
            if (x >= 10 && x < 18 && y >= 20 && y < 24) want = {255, 255, 255, 255};
            if (x < 10 && y >= 60) want = {255, 0, 0, 255};
            if (x == 40 && y == 0) want = {0, 0, 255, 255};
            ASSERT_EQ(backend.Target().GetPixel(x, y), want) << x << "," << y;
        }
}

TEST_F(RasterClip, NonFiniteOrDegenerateTrianglesDrawNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Vector2 bad[] = {{nan, 10}, {10, nan}, {inf, 10}, {10, -inf}};
    for (Vector2 p : bad) {
        // The other two corners are ordinary, so replacing the bad coordinate with some finite
        // number could produce a visible triangle.
        const uint32_t a = list.AddVertex(V(p.x, p.y)), b = list.AddVertex(V(60, 0)), c = list.AddVertex(V(0, 60));
        list.AddTriangle(a, b, c);
    }
    // A zero-area sliver and a point.
    const uint32_t d = list.AddVertex(V(0, 0)), e = list.AddVertex(V(30, 30)), f = list.AddVertex(V(60, 60));
    list.AddTriangle(d, e, f);
    list.AddTriangle(e, e, e);
    // Colour and UV that are not numbers must not poison a good triangle.
    const Color nanRed{nan, 1, 1, 1};
    const uint32_t g = list.AddVertex({{40, 40}, nanRed, {nan, inf}});
    const uint32_t h = list.AddVertex(V(50, 40, nanRed)), i = list.AddVertex(V(40, 50, nanRed));
    list.AddTriangle(g, h, i);
    Render();
    // Only the four triangles with non-finite corners count as skipped. The sliver and the point
    // draw nothing but are not counted.
    EXPECT_EQ(backend.Stats().skippedTriangles, 4);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // The good triangle is the half of a 10x10 square above its diagonal. Inside it red is
            // 0 as well, so the fill itself is checked through the full colour below.
            const bool inGood = x >= 40 && y >= 40 && (x + 0.5f - 40) + (y + 0.5f - 40) < 10;
            if (!inGood) {
                ASSERT_EQ(Red(x, y), 0) << x << "," << y;
            }
        }
    // The NaN in red ends up as 0, while green and blue keep their full 255.
    EXPECT_EQ(backend.Target().GetPixel(41, 41), (Rgba8{0, 255, 255, 255}));
}

}  // namespace
}  // namespace bs
