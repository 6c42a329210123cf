/*
 * Builds filled outlines out of point lists. The factories flatten curves with Arc and pass their
 * points through AddContour, which gives every outer contour the same direction and every hole the
 * opposite one. The non-zero fill depends on that, so code that appends to the contours directly
 * has to preserve it, as the mirroring step in Transformed does. Contours are closed implicitly:
 * the last point joins the first and must not repeat it.
 */
#include "tools/sprites/Shape.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace bs::sprites {

namespace {

// Sums cross products over neighbouring points. With y down, a positive result means clockwise on
// screen: (0,0), (1,0), (1,1), (0,1) gives +1.
float SignedArea(const std::vector<Vector2>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return float(a / 2);
}

int SegmentsFor(float radius, float sweep) {
    // Chord error r(1 - cos(step/2)) under 0.1 px.
    float r = std::max(radius, 0.5f);
    // Solves that error for the step. At radius 60 the step is about 0.115 radians, so a full turn
    // takes 55 segments.
    float step = 2 * std::acos(std::max(-1.0f, 1 - 0.1f / r));
    return std::clamp(int(std::ceil(std::abs(sweep) / std::max(step, 1e-3f))), 4, 2048);
}

}  // namespace

Shape& Shape::AddContour(std::vector<Vector2> points, bool hole) {
    // Contours with fewer than three points or no area are dropped silently, so a shape can end up
    // empty.
    if (points.size() < 3) return *this;
    float area = SignedArea(points);
    if (area == 0) return *this;
    // Outer contours end up with positive area and holes with negative, so callers may list points
    // in either direction.
    if ((area < 0) != hole) std::reverse(points.begin(), points.end());
    _contours.push_back(std::move(points));
    return *this;
}

Shape& Shape::Add(const Shape& other) {
    _contours.insert(_contours.end(), other._contours.begin(), other._contours.end());
    return *this;
}

Shape& Shape::AddHole(const Shape& other) {
    for (auto c : other._contours) {
        // Flips each contour whatever it was, so a hole inside the other shape takes the direction
        // of an outer contour.
        std::reverse(c.begin(), c.end());
        _contours.push_back(std::move(c));
    }
    return *this;
}

Shape Shape::Rect(float x, float y, float w, float h) { return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

Shape Shape::RoundedRect(float x, float y, float w, float h, float radius) {
    // A radius over half the shorter side is cut back to it, which gives fully round ends: width
    // 26 with radius 13 is a pill.
    float r = std::clamp(radius, 0.0f, std::min(w, h) / 2);
    if (r <= 0.01f) return Rect(x, y, w, h);
    std::vector<Vector2> pts;
    auto corner = [&](float cx, float cy, float a0) {
        auto arc = Arc(cx, cy, r, r, a0, a0 + PI / 2);
        pts.insert(pts.end(), arc.begin(), arc.end());
    };
    // Corners run clockwise from the top right, and the straight sides arise where one arc's end
    // joins the next one's start.
    corner(x + w - r, y + r, -PI / 2);
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, PI / 2);
    corner(x + r, y + r, PI);
    return Polygon(std::move(pts));
}

Shape Shape::Ellipse(float cx, float cy, float rx, float ry) {
    auto pts = Arc(cx, cy, rx, ry, 0, 2 * PI);
    // A full turn ends on its starting point, so the duplicate is removed.
    pts.pop_back();
    return Polygon(std::move(pts));
}

Shape Shape::Star(float cx, float cy, float outer, float inner, int points, float rotation) {
    std::vector<Vector2> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Starting at -PI / 2 puts the first tip at the top. Five points make 10 vertices, 36
        // degrees apart, alternating tip and notch.
        float a = rotation - PI / 2 + PI * float(i) / float(points);
        float r = i % 2 ? inner : outer;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(std::move(pts));
}

Shape Shape::Stroke(const std::vector<Vector2>& points, float width) {
    Shape s;
    const float h = width / 2;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = points[i], b = points[i + 1];
        Vector2 d = (b - a).Normalized();
        // Repeated points have no direction to build a quad from; their discs are still added
        // below.
        if (d.SqrLength() == 0) continue;
        Vector2 n{-d.y * h, d.x * h};
        s.AddContour({a + n, b + n, b - n, a - n});
    }
    // A disc at every point fills the gaps at bends and rounds the ends. A single point gives just
    // a dot.
    for (const auto& p : points) s.Add(Circle(p.x, p.y, h));
    return s;
}

Shape Shape::RoundedFrame(float x, float y, float w, float h, float radius, float thickness) {
    Shape s = RoundedRect(x, y, w, h, radius);
    // Taking the thickness off the inner radius keeps the band even round the corners: radius 20
    // with thickness 6 leaves 14.
    s.AddHole(RoundedRect(x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness,
                          std::max(0.0f, radius - thickness)));
    return s;
}

Shape Shape::Transformed(Vector2 pivot, float rotation, Vector2 scale, Vector2 offset) const {
    Shape out;
    const float c = std::cos(rotation), s = std::sin(rotation);
    // A mirror (one negative scale) flips every contour's direction; keep holes as holes.
    const bool mirrored = (scale.x < 0) != (scale.y < 0);
    for (const auto& contour : _contours) {
        std::vector<Vector2> pts;
        pts.reserve(contour.size());
        for (auto p : contour) {
            // Scaling comes before rotation, so it acts along the shape's own axes.
            Vector2 q = Vector2::Scale(p - pivot, scale);
            pts.push_back(Vector2{q.x * c - q.y * s, q.x * s + q.y * c} + pivot + offset);
        }
        if (mirrored) std::reverse(pts.begin(), pts.end());
        out._contours.push_back(std::move(pts));
    }
    return out;
}

void Shape::Bounds(float& minX, float& minY, float& maxX, float& maxY) const {
    // An empty shape keeps these values, with min above max, so check Empty before using the
    // result.
    minX = minY = 1e30f;
    maxX = maxY = -1e30f;
    for (const auto& c : _contours)
        for (auto p : c) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
}

std::vector<Vector2> QuadraticCurve(Vector2 a, Vector2 c, Vector2 b) {
    int n = std::clamp(int((Vector2::Distance(a, c) + Vector2::Distance(c, b)) / 3), 4, 256);
    std::vector<Vector2> pts;
    for (int i = 0; i <= n; ++i) {
        float t = float(i) / float(n), u = 1 - t;
        pts.push_back(a * (u * u) + c * (2 * u * t) + b * (t * t));
    }
    return pts;
}

std::vector<Vector2> CubicCurve(Vector2 a, Vector2 c1, Vector2 c2, Vector2 b) {
    float len = Vector2::Distance(a, c1) + Vector2::Distance(c1, c2) + Vector2::Distance(c2, b);
    // The control polygon is never shorter than the curve, so this gives roughly one segment per 3
    // pixels. A length of 100 gives 33, and very long curves stop at 512.
    int n = std::clamp(int(len / 3), 6, 512);
    std::vector<Vector2> pts;
    for (int i = 0; i <= n; ++i) {
        float t = float(i) / float(n), u = 1 - t;
        pts.push_back(a * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + b * (t * t * t));
    }
    return pts;
}

std::vector<Vector2> Arc(float cx, float cy, float rx, float ry, float a0, float a1) {
    int n = SegmentsFor(std::max(rx, ry), a1 - a0);
    // Chords cut inside the curve; pushing the vertices out a touch keeps the enclosed area true, so
    // circles are not drawn slightly small.
    const float step = std::abs(a1 - a0) / float(n);
    // A chord triangle has area r * r * sin(step) / 2 against the sector's r * r * step / 2, so
    // scaling the radius by the root of their ratio evens them out. At radius 60 with 55 segments
    // that is about 0.07 pixels. The threshold avoids 0 / 0 for an empty sweep.
    const float k = step > 1e-4f ? std::sqrt(step / std::sin(step)) : 1.0f;
    std::vector<Vector2> pts;
    // Both ends are included, so n segments give n + 1 points.
    for (int i = 0; i <= n; ++i) {
        float a = a0 + (a1 - a0) * float(i) / float(n);
        pts.push_back({cx + rx * k * std::cos(a), cy + ry * k * std::sin(a)});
    }
    return pts;
}

}  // namespace bs::sprites
