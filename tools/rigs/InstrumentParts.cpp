/*
 * Computes outlines for instrument parts as point lists, draws a complete bell from them and keys
 * cheek puffs for players. The band and flare outlines run along one edge and back along the
 * other, so the points form one closed polygon. Bell builds its flare at the origin and then turns
 * and moves it into place, while the cheek keys need a figure whose face has been built.
 */
#include "tools/rigs/InstrumentParts.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "tools/rigs/Palette.h"
#include "tools/rigs/Shapes.h"

namespace bs::rigs {

// The power of 2.6 keeps the tube narrow for most of its length and flares it near the end: going
// from 5 to 40, the half width is still only about 10.8 halfway along. steps must be at least 1,
// as it is a divisor.
std::vector<Vector2> BellPoints(float start, float end, float from, float to, int steps) {
    std::vector<Vector2> top, bottom;
    for (int i = 0; i <= steps; ++i) {
        float u = float(i) / float(steps);
        float x = start + (end - start) * u;
        float h = from + (to - from) * std::pow(u, 2.6f);
        top.push_back({x, h});
        bottom.push_back({x, -h});
    }
    std::vector<Vector2> pts(bottom.begin(), bottom.end());
    pts.insert(pts.end(), top.rbegin(), top.rend());
    return pts;
}

void Bell(RigBuilder& rig, const std::string& bone, int layer, Vector2 origin, float angle, float length, float from,
          float to, uint32_t color, uint32_t rim, uint32_t inside) {
    rig.Polygon("bell", bone, layer, {color}, Transformed(BellPoints(0, length, from, to), angle, {}, origin));
    Vector2 mouth = Place(origin, angle, {length, 0});
    // The opening is drawn as a narrow ellipse, as if seen from the side, and never thinner than
    // 4.
    float depth = std::max(4.0f, to * 0.22f);
    rig.Polygon("bell_rim", bone, layer + 1, {rim}, EllipsePoints(mouth, {depth, to + 1}, angle, 24));
    rig.SetOutline(0);
    rig.Polygon("bell_inside", bone, layer + 2, {inside},
                EllipsePoints(Place(origin, angle, {length + 0.5f, 0}), {depth * 0.62f, to * 0.8f}, angle, 20));
    rig.Polygon("bell_shine", bone, layer + 2, {0xffffff, 0.45f},
                EllipsePoints(Place(origin, angle, {length * 0.55f, from + 3}), {length * 0.18f, 2.5f}, angle, 12));
    rig.SetOutline(3);
}

std::vector<Vector2> TaperPoints(Vector2 a, Vector2 b, float fromWidth, float toWidth) {
    Vector2 d = (b - a).Normalized();
    Vector2 n{-d.y, d.x};
    return {a - n * (fromWidth * 0.5f), b - n * (toWidth * 0.5f), b + n * (toWidth * 0.5f), a + n * (fromWidth * 0.5f)};
}

Vector2 CurvePoint(Vector2 p0, Vector2 p1, Vector2 p2, float t) {
    float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

std::vector<Vector2> CurveBandPoints(Vector2 p0, Vector2 p1, Vector2 p2, float width, int steps) {
    std::vector<Vector2> left, right;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / float(steps);
        Vector2 p = CurvePoint(p0, p1, p2, t);
        // The curve's direction at t, without its constant factor of 2, which normalizing would
        // remove anyway.
        Vector2 tangent = ((p1 - p0) * (1 - t) + (p2 - p1) * t).Normalized();
        Vector2 n{-tangent.y * width * 0.5f, tangent.x * width * 0.5f};
        left.push_back(p + n);
        right.push_back(p - n);
    }
    std::vector<Vector2> pts(right.begin(), right.end());
    pts.insert(pts.end(), left.rbegin(), left.rend());
    return pts;
}

std::vector<Vector2> StarPoints(Vector2 center, float outer, float inner, int points, float rotation) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half the tip spacing, so five points give a vertex every
        // 36 degrees.
        float a = (rotation + 180.0f * float(i) / float(points)) * DEG2RAD;
        float r = i % 2 == 0 ? outer : inner;
        pts.push_back(center + Vector2{std::cos(a), std::sin(a)} * r);
    }
    return pts;
}

void PuffOnBeats(AnimationBuilder& anim, float amount) {
    std::vector<Key> cheeks;
    int beats = int(std::lround(anim.Duration() / BEAT));
    for (int b = 0; b <= beats; ++b) {
        cheeks.push_back({float(b) * BEAT, {amount, amount}});
        // Cheeks relax to 1.1 at 0.6 of the beat, then swell again in time for the next one.
        if (b < beats) cheeks.push_back({(float(b) + 0.6f) * BEAT, {1.1f, 1.1f}});
    }
    anim.Scale("cheekL", cheeks).Scale("cheekR", cheeks);
}

}  // namespace bs::rigs
