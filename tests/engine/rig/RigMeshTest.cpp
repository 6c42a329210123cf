#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/rig/RigMesh.h"

namespace bs::test {
namespace {

float TriangleArea(Vector2 a, Vector2 b, Vector2 c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

// Sum of signed triangle areas; every triangle must wind the same way (counter-clockwise).
float MeshArea(const std::vector<Vector2>& v, const std::vector<uint32_t>& idx) {
    float total = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        float a = TriangleArea(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
        EXPECT_GT(a, 0) << "triangle " << i / 3;
        total += a;
    }
    return total;
}

std::vector<Vector2> Reversed(std::vector<Vector2> p) { return {p.rbegin(), p.rend()}; }

TEST(RigMesh, TriangulatesSimplePolygonsExactly) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        float area;
    };
    const Case cases[] = {
        {"triangle", {{0, 0}, {4, 0}, {0, 3}}, 6},
        {"l_shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 6},
        {"arrow_notch", {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}}, 65},
        {"collinear_points", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}}, 4},
        // A comb: deep reflex corners next to each other.
        {"comb", {{0, 0}, {5, 0}, {5, 4}, {4, 4}, {4, 1}, {3, 1}, {3, 4}, {2, 4}, {2, 1}, {1, 1}, {1, 4}, {0, 4}}, 14},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " clockwise" : ""));
            std::vector<Vector2> pts = reversed ? Reversed(c.points) : c.points;
            std::vector<uint32_t> idx;
            ASSERT_TRUE(TriangulatePolygon(pts, idx));
            EXPECT_LE(idx.size(), (pts.size() - 2) * 3);
            EXPECT_NEAR(MeshArea(pts, idx), c.area, 1e-4f);
        }
    }
}

TEST(RigMesh, RefusesOutlinesThatCannotBeFilled) {
    const std::vector<Vector2> cases[] = {
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},  // bow tie
        {{0, 0}, {1, 1}, {2, 2}},              // no area
        {{0, 0}, {1, 0}},                      // too few points
        {{0, 0}, {4, 0}, {4, 4}, {2, -1}, {0, 4}},  // an edge crosses back over the base
    };
    for (const auto& pts : cases) {
        std::vector<uint32_t> idx;
        EXPECT_FALSE(TriangulatePolygon(pts, idx)) << pts.size() << " points";
    }
}

TEST(RigMesh, RoundedRectsAndEllipsesCoverTheirArea) {
    RigShape rect;
    rect.type = RigShapeType::Rect;
    rect.center = {5, -2};
    rect.size = {40, 20};
    rect.cornerRadius = 6;
    ASSERT_EQ(BuildShapeMesh(rect), "");
    // Corners inscribed with few segments lose a little area against the true arcs.
    float exact = 40 * 20 - (4 - PI) * 36;
    EXPECT_NEAR(MeshArea(rect.vertices, rect.indices), exact, 0.02f * exact);
    for (Vector2 v : rect.vertices) {
        EXPECT_LE(std::fabs(v.x - 5), 20 + 1e-4f);
        EXPECT_LE(std::fabs(v.y + 2), 10 + 1e-4f);
    }

    // A radius beyond half the short side is a capsule, not a broken outline.
    rect.cornerRadius = 50;
    ASSERT_EQ(BuildShapeMesh(rect), "");
    exact = 20 * 20 + PI * 100;
    EXPECT_NEAR(MeshArea(rect.vertices, rect.indices), exact, 0.02f * exact);

    RigShape ellipse;
    ellipse.type = RigShapeType::Ellipse;
    ellipse.size = {30, 10};
    ellipse.segments = 64;
    ASSERT_EQ(BuildShapeMesh(ellipse), "");
    exact = PI * 30 * 10;
    EXPECT_NEAR(MeshArea(ellipse.vertices, ellipse.indices), exact, 0.01f * exact);
}

}  // namespace
}  // namespace bs::test
