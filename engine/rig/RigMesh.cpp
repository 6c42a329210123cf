/*
 * Turns a rig shape's authored values into triangles in bone space. Rounded rects and ellipses
 * become a fan around their centre, plain rects and sprites become two triangles, and polygons are
 * cut up by ear clipping. BuildShapeMesh empties the output arrays, then picks the builder by
 * type. For positive sizes the triangles come out counter-clockwise with y up.
 */
#include "engine/rig/RigMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace bs {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for a counter-clockwise outline: (0,0), (2,0), (2,2), (0,2) gives 4.
// Summing in double keeps large coordinates from cancelling badly.
float SignedArea(const std::vector<Vector2>& p) {
    double area = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) area += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return float(area * 0.5);
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a vertex that merely
// touches a candidate ear blocks it.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// True when segments ab and cd cross at a point inside both (touching ends do not count).
bool SegmentsCross(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
    // Opposite signs mean that the ends of one segment lie on different sides of the other's line.
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersects(const std::vector<Vector2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Puts the centre at index 0 and the outline from 1 on; the modulo closes the loop, so with 4
// points the last triangle is 0, 4, 1. The outline must be fully visible from the centre, as the
// convex ones passed here are.
void Fan(RigShape& s, Vector2 center, std::vector<Vector2> outline) {
    // Arcs that meet (a capsule's straight sides of length 0) would repeat a point: one is enough.
    auto same = [](Vector2 a, Vector2 b) { return (a - b).SqrLength() < 1e-10f; };
    outline.erase(std::unique(outline.begin(), outline.end(), same), outline.end());
    while (outline.size() > 1 && same(outline.front(), outline.back())) outline.pop_back();
    s.vertices.push_back(center);
    for (Vector2 p : outline) s.vertices.push_back(p);
    uint32_t n = uint32_t(outline.size());
    for (uint32_t i = 0; i < n; ++i) {
        s.indices.push_back(0);
        s.indices.push_back(1 + i);
        s.indices.push_back(1 + (i + 1) % n);
    }
}

void BuildRect(RigShape& s) {
    Vector2 h = s.size * 0.5f;
    // Caps the radius at half the shorter side: a 10 by 4 rect with radius 8 gets r = 2 and
    // becomes a capsule.
    float r = std::min(s.cornerRadius, std::min(h.x, h.y));
    if (r <= 0) {
        Vector2 c = s.center;
        s.vertices = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
        s.indices = {0, 1, 2, 0, 2, 3};
        return;
    }
    // Corner centres counter-clockwise from bottom-right, each sweeping a quarter turn.
    const Vector2 corners[4] = {{h.x - r, -h.y + r}, {h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}};
    std::vector<Vector2> outline;
    for (int k = 0; k < 4; ++k) {
        float start = -90.0f + 90.0f * float(k);
        // Includes both ends of each arc, so 6 segments give 4 * 7 = 28 points; the straight sides
        // run from one arc's last point to the next arc's first.
        for (int i = 0; i <= RIG_CORNER_SEGMENTS; ++i) {
            float a = (start + 90.0f * float(i) / RIG_CORNER_SEGMENTS) * DEG2RAD;
            outline.push_back(s.center + corners[k] + Vector2{std::cos(a), std::sin(a)} * r);
        }
    }
    Fan(s, s.center, outline);
}

void BuildEllipse(RigShape& s) {
    int n = s.segments > 0 ? s.segments : RIG_DEFAULT_ELLIPSE_SEGMENTS;
    std::vector<Vector2> outline;
    // Stops before i = n, which would repeat the first point.
    for (int i = 0; i < n; ++i) {
        float a = 2 * PI * float(i) / float(n);
        outline.push_back(s.center + Vector2{std::cos(a) * s.size.x, std::sin(a) * s.size.y});
    }
    Fan(s, s.center, outline);
}

void BuildSprite(RigShape& s) {
    Vector2 h = s.size * 0.5f, c = s.center;
    s.vertices = {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
    // Rig space is y up, images are stored top row first.
    s.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    s.indices = {0, 1, 2, 0, 2, 3};
}

}  // namespace

bool TriangulatePolygon(const std::vector<Vector2>& points, std::vector<uint32_t>& indices) {
    size_t n = points.size();
    if (n < 3 || SelfIntersects(points)) return false;
    float area = SignedArea(points);
    if (std::fabs(area) < 1e-6f) return false;
    std::vector<uint32_t> ring(n);
    // Clockwise input is reversed, because the corner and InTriangle tests rely on this winding.
    for (size_t i = 0; i < n; ++i) ring[i] = uint32_t(area > 0 ? i : n - 1 - i);  // counter-clockwise

    // Twice the signed area of the triangle at ring position i: positive for a convex corner,
    // negative for a reflex one, near 0 for a flat one.
    auto corner = [&](size_t i) {
        size_t m = ring.size();
        Vector2 a = points[ring[(i + m - 1) % m]], b = points[ring[i]], c = points[ring[(i + 1) % m]];
        return Cross(b - a, c - b);
    };
    // Scales with the area, so flatness is judged alike for small and large outlines.
    const float eps = 1e-7f * std::fabs(area);
    while (ring.size() > 3) {
        size_t m = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            if (corner(i) <= eps) continue;  // reflex or flat: not an ear
            uint32_t ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            Vector2 a = points[ia], b = points[ib], c = points[ic];
            bool empty = true;
            for (size_t k = 0; k < m && empty; ++k) {
                uint32_t v = ring[k];
                if (v == ia || v == ib || v == ic) continue;
                Vector2 p = points[v];
                // A repeated point coincides with the ear's own corner and would block it through
                // the edge-inclusive test.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            indices.insert(indices.end(), {ia, ib, ic});
            ring.erase(ring.begin() + long(i));
            clipped = true;
        }
        if (clipped) continue;
        // No ear left: drop one flat corner if there is one, else the outline is not simple.
        for (size_t i = 0; i < m && !clipped; ++i)
            if (std::fabs(corner(i)) <= eps) {
                ring.erase(ring.begin() + long(i));
                clipped = true;
            }
        if (!clipped) return false;
    }
    // A flat last triangle is left out, so n points give at most n - 2 triangles.
    if (std::fabs(corner(1)) > eps) indices.insert(indices.end(), {ring[0], ring[1], ring[2]});
    return true;
}

std::string BuildShapeMesh(RigShape& s) {
    s.vertices.clear();
    s.uvs.clear();
    s.indices.clear();
    switch (s.type) {
        case RigShapeType::Rect:
            BuildRect(s);
            break;
        case RigShapeType::Ellipse:
            BuildEllipse(s);
            break;
        case RigShapeType::Sprite:
            BuildSprite(s);
            break;
        case RigShapeType::Polygon:
            s.vertices = s.points;
            if (!TriangulatePolygon(s.points, s.indices)) {
                // Discards triangles appended before clipping gave up.
                s.indices.clear();
                return "the polygon's outline crosses itself or encloses no area";
            }
            break;
    }
    return {};
}

}  // namespace bs
