/*
 * Computes corner points for curved and tapered shapes, sampling angles or lengths at even steps,
 * or offsetting a line to both sides for a plain band. Each generator returns a new list in
 * drawing order, and the closing edge from last point to first is left implied. Turn does the
 * rotation for ellipses directly and for leaves through Transformed. The segment and step counts
 * passed in are divisors, so they must be above zero.
 */
#include "tools/rigs/Shapes.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace bs::rigs {

namespace {
Vector2 Turn(Vector2 p, float degrees) {
    float r = degrees * DEG2RAD, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace

std::vector<Vector2> EllipsePoints(Vector2 center, Vector2 radii, float rotationDeg, int segments, float fromDeg,
                                   float toDeg) {
    std::vector<Vector2> pts;
    bool full = std::fabs(toDeg - fromDeg) >= 360;
    // A full turn leaves out the end point, which would repeat the first: 36 segments give 36
    // points, a partial sweep 37.
    int count = full ? segments : segments + 1;
    for (int i = 0; i < count; ++i) {
        float a = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * DEG2RAD;
        pts.push_back(center + Turn({std::cos(a) * radii.x, std::sin(a) * radii.y}, rotationDeg));
    }
    return pts;
}

std::vector<Vector2> PearPoints(Vector2 center, Vector2 radii, float taper, int segments) {
    std::vector<Vector2> pts;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * PI * float(i) / float(segments);
        float s = std::sin(a);
        // With taper 0.2, x is scaled by 0.9 at 30 degrees (s = 0.5) and by 1.1 at -30 degrees.
        pts.push_back(center + Vector2{std::cos(a) * radii.x * (1 - taper * s), s * radii.y});
    }
    return pts;
}

std::vector<Vector2> LeafPoints(Vector2 base, float length, float width, float angleDeg) {
    std::vector<Vector2> pts;
    const int n = 10;
    for (int i = 0; i <= n; ++i) {  // one side out to the tip
        float x = length * float(i) / n;
        pts.push_back({x, -width * 0.5f * std::sin(PI * float(i) / n)});
    }
    // Skips i = n and i = 0 so tip and base appear once: 11 points out, 9 back.
    for (int i = n - 1; i > 0; --i) {  // the other side back
        float x = length * float(i) / n;
        pts.push_back({x, width * 0.5f * std::sin(PI * float(i) / n)});
    }
    return Transformed(pts, angleDeg, {}, base);
}

std::vector<Vector2> BandPoints(Vector2 a, Vector2 b, float width) {
    Vector2 d = (b - a).Normalized();
    Vector2 n{-d.y * width * 0.5f, d.x * width * 0.5f};
    return {a - n, b - n, b + n, a + n};
}

std::vector<Vector2> SpiralPoints(Vector2 center, float r0, float r1, float width, float turns, int steps) {
    std::vector<Vector2> outer, inner;
    for (int i = 0; i <= steps; ++i) {
        float u = float(i) / float(steps);
        float a = -PI / 2 - 2 * PI * turns * (1 - u);  // ends at the bottom, where it grows from the head
        float r = r0 + (r1 - r0) * u;
        float w = width * (0.35f + 0.65f * u) * 0.5f;
        Vector2 dir{std::cos(a), std::sin(a)};
        outer.push_back(center + dir * (r + w));
        inner.push_back(center + dir * (r - w));
    }
    std::vector<Vector2> pts(outer.begin(), outer.end());
    // The inner edge is appended backwards so the outline runs out along one side and returns
    // along the other.
    pts.insert(pts.end(), inner.rbegin(), inner.rend());
    return pts;
}

std::vector<Vector2> Transformed(std::vector<Vector2> points, float degrees, Vector2 pivot, Vector2 offset) {
    for (Vector2& p : points) p = pivot + Turn(p - pivot, degrees) + offset;
    return points;
}

}  // namespace bs::rigs
