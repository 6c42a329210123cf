// The fill rule: triangles that share an edge draw each pixel once, so a translucent mesh has no seams.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace bs {
namespace {

using test::V;

constexpr int SIZE = 64;
const Color HALF_WHITE{1, 1, 1, 0.5f};
// 50% white over opaque black: drawn once gives 128, twice 191.
constexpr uint8_t ONCE = 128;

struct CoverageCase {
    std::string name;
    std::function<void(DrawList&)> build;
    // Where a pixel centre must be covered / must not be; pixels in neither set are only checked for "at most once".
    std::function<bool(float cx, float cy)> surelyInside;
    std::function<bool(float cx, float cy)> surelyOutside;
};

void PrintTo(const CoverageCase& c, std::ostream* os) { *os << c.name; }

// Pixel centres at least `margin` inside a convex polygon given by its edges' inequalities.
bool InRect(float cx, float cy, float x0, float y0, float x1, float y1, float margin = 0) {
    return cx > x0 + margin && cx < x1 - margin && cy > y0 + margin && cy < y1 - margin;
}

void Grid(DrawList& list, float x0, float y0, float cell, int n, bool flipDiagonals) {
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float ax = x0 + i * cell, ay = y0 + j * cell, bx = ax + cell, by = ay + cell;
            const uint32_t a = list.AddVertex(V(ax, ay, HALF_WHITE)), b = list.AddVertex(V(bx, ay, HALF_WHITE));
            const uint32_t c = list.AddVertex(V(bx, by, HALF_WHITE)), d = list.AddVertex(V(ax, by, HALF_WHITE));
            if (flipDiagonals && (i + j) % 2) {
                list.AddTriangle(a, b, d);
                list.AddTriangle(b, c, d);  // winding of the pair differs from the other cells
            } else {
                list.AddTriangle(a, b, c);
                list.AddTriangle(a, d, c);
            }
        }
}

std::vector<CoverageCase> Cases() {
    const float PI_F = 3.14159265f;
    return {
        {"IntegerQuad", [](DrawList& l) { AddRectQuad(l, 0, {10, 10, 20, 10}, HALF_WHITE); },
         [](float x, float y) { return InRect(x, y, 10, 10, 30, 20); },
         [](float x, float y) { return !InRect(x, y, 10, 10, 30, 20); }},
        {"FractionalQuad", [](DrawList& l) { AddRectQuad(l, 0, {10.3f, 10.7f, 20.3f, 9.5f}, HALF_WHITE); },
         [](float x, float y) { return InRect(x, y, 10.3f, 10.7f, 30.6f, 20.2f); },
         [](float x, float y) { return !InRect(x, y, 10.3f - 0.01f, 10.7f - 0.01f, 30.61f, 20.21f); }},
        {"RotatedQuad", [](DrawList& l) { AddRotatedQuad(l, 0, {32, 32}, {40, 20}, 0.52f, HALF_WHITE); },
         [](float x, float y) {
             const float c = std::cos(0.52f), s = std::sin(0.52f), dx = x - 32, dy = y - 32;
             return std::fabs(dx * c + dy * s) < 19 && std::fabs(-dx * s + dy * c) < 9;
         },
         [](float x, float y) {
             const float c = std::cos(0.52f), s = std::sin(0.52f), dx = x - 32, dy = y - 32;
             return std::fabs(dx * c + dy * s) > 21 || std::fabs(-dx * s + dy * c) > 11;
         }},
        // Shared edges at fractional positions, diagonals both ways, mixed winding.
        {"FractionalGrid", [](DrawList& l) { Grid(l, 5.37f, 6.81f, 7.25f, 6, true); },
         [](float x, float y) { return InRect(x, y, 5.37f, 6.81f, 5.37f + 43.5f, 6.81f + 43.5f); },
         [](float x, float y) { return !InRect(x, y, 5.36f, 6.8f, 5.38f + 43.5f, 6.82f + 43.5f); }},
        // Corners on pixel centres: every edge runs through centres, so only the tie rule decides.
        {"CentreAlignedGrid", [](DrawList& l) { Grid(l, 4.5f, 4.5f, 9.0f, 6, true); },
         [](float x, float y) { return InRect(x, y, 4.5f, 4.5f, 58.5f, 58.5f); },
         [](float x, float y) { return !InRect(x, y, 4.4f, 4.4f, 58.6f, 58.6f); }},
        // A disc as a fan: many thin triangles meeting in one point.
        {"Fan",
         [PI_F](DrawList& l) {
             const uint32_t centre = l.AddVertex(V(31.7f, 32.2f, HALF_WHITE));
             const int n = 37;
             uint32_t first = 0, prev = 0;
             for (int i = 0; i <= n; ++i) {
                 const float t = 2 * PI_F * float(i % n) / n;
                 const uint32_t v = i == n ? first : l.AddVertex(V(31.7f + 25 * std::cos(t), 32.2f + 25 * std::sin(t),
                                                                  HALF_WHITE));
                 if (i == 0) first = v;
                 else if (i % 2) l.AddTriangle(centre, prev, v);
                 else l.AddTriangle(centre, v, prev);
                 prev = v;
             }
         },
         [](float x, float y) { return std::hypot(x - 31.7f, y - 32.2f) < 24; },
         [](float x, float y) { return std::hypot(x - 31.7f, y - 32.2f) > 25.1f; }},
    };
}

class RasterCoverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(RasterCoverage, EveryPixelIsDrawnAtMostOnceAndTheInsideExactlyOnce) {
    const CoverageCase& c = GetParam();
    OffscreenBackend backend(SIZE, SIZE);
    DrawList list;
    c.build(list);
    backend.BeginFrame(Color::Black());
    backend.Draw(list);

    int inside = 0, outside = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const Rgba8 p = backend.Target().GetPixel(x, y);
            const float cx = x + 0.5f, cy = y + 0.5f;
            ASSERT_TRUE(p.r == 0 || p.r == ONCE) << "pixel " << x << "," << y << " = " << p;
            if (c.surelyInside(cx, cy)) {
                ASSERT_EQ(p.r, ONCE) << "hole at " << x << "," << y;
                ++inside;
            }
            if (c.surelyOutside(cx, cy)) {
                ASSERT_EQ(p.r, 0) << "spill at " << x << "," << y;
                ++outside;
            }
        }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RasterCoverage, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// For an axis-aligned rectangle the rule is exact: a centre on the left or top edge is in, on the right or
// bottom edge out, so adjacent rectangles tile without overlap.
TEST(RasterCoverageRule, AxisAlignedRectanglesCoverCentresInTheirHalfOpenSpan) {
    struct Span {
        float x0, x1;
    };
    const Span spans[] = {{10, 20}, {10.5f, 20.5f}, {10.49f, 10.51f}, {10.51f, 11.49f}, {3.5f, 4.5f}, {7.2f, 7.8f}};
    for (const Span& sx : spans)
        for (const Span& sy : spans) {
            OffscreenBackend backend(32, 32);
            DrawList list;
            AddRectQuad(list, 0, {sx.x0, sy.x0, sx.x1 - sx.x0, sy.x1 - sy.x0}, Color::White());
            backend.BeginFrame(Color::Black());
            backend.Draw(list);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const bool want = sx.x0 <= x + 0.5f && x + 0.5f < sx.x1 && sy.x0 <= y + 0.5f && y + 0.5f < sy.x1;
                    ASSERT_EQ(backend.Target().GetPixel(x, y).r == 255, want)
                        << "rect x " << sx.x0 << ".." << sx.x1 << " y " << sy.x0 << ".." << sy.x1 << " pixel " << x
                        << "," << y;
                }
        }
}

}  // namespace
}  // namespace bs
