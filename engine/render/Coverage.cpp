/*
 * Measures how a triangle meets a rectangle, either in window pixels (the area covered) or in
 * texture space (the window bounds of the part that samples a given box). Both functions start
 * from a three-corner polygon and cut it by one side of the rectangle at a time, passing the
 * result back and forth between two fixed arrays on the stack. The area then comes from the cross
 * products of the remaining corners, the bounds from their smallest and largest positions.
 */
#include "engine/render/Coverage.h"

#include <algorithm>
#include <cmath>

namespace bs {
namespace {

// A triangle clipped by four half-planes has at most 7 corners.
struct Polygon {
    Vector2 p[8];
    int n = 0;
};

// Keeps the part of `in` where side(v) >= 0 (Sutherland-Hodgman against one edge).
template <class Side>
void ClipAgainst(const Polygon& in, Polygon& out, Side side) {
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        const Vector2 cur = in.p[i], next = in.p[(i + 1) % in.n];
        const float sc = side(cur), sn = side(next);
        if (sc >= 0) out.p[out.n++] = cur;
        if ((sc >= 0) != (sn >= 0)) {
            // One distance is negative and the other is not, so the divisor cannot be zero. With
            // sc = 3 and sn = -1, t = 0.75: the cut lies three quarters of the way to next.
            const float t = sc / (sc - sn);
            out.p[out.n++] = {cur.x + (next.x - cur.x) * t, cur.y + (next.y - cur.y) * t};
        }
    }
}

// Corners carrying both their window position and their texture coordinates.
struct TexturedPolygon {
    DrawVertex p[8];
    int n = 0;
};

template <class Side>
void ClipTextured(const TexturedPolygon& in, TexturedPolygon& out, Side side) {
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        const DrawVertex& cur = in.p[i];
        const DrawVertex& next = in.p[(i + 1) % in.n];
        const float sc = side(cur.uv), sn = side(next.uv);
        if (sc >= 0) out.p[out.n++] = cur;
        if ((sc >= 0) != (sn >= 0)) {
            const float t = sc / (sc - sn);
            // Colour is not interpolated: later steps read only position and uv.
            DrawVertex v;
            v.position = {cur.position.x + (next.position.x - cur.position.x) * t,
                          cur.position.y + (next.position.y - cur.position.y) * t};
            v.uv = {cur.uv.x + (next.uv.x - cur.uv.x) * t, cur.uv.y + (next.uv.y - cur.uv.y) * t};
            out.p[out.n++] = v;
        }
    }
}

}  // namespace

bool TexturedBounds(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float u0, float v0, float u1,
                    float v1, Bounds& out) {
    TexturedPolygon p, q;
    p.p[0] = a, p.p[1] = b, p.p[2] = c, p.n = 3;
    // Four cuts, an even number, leave the final polygon in p. Corners exactly on an edge are
    // kept, so a part that only touches the box still counts.
    ClipTextured(p, q, [=](Vector2 uv) { return uv.x - u0; });
    ClipTextured(q, p, [=](Vector2 uv) { return u1 - uv.x; });
    ClipTextured(p, q, [=](Vector2 uv) { return uv.y - v0; });
    ClipTextured(q, p, [=](Vector2 uv) { return v1 - uv.y; });
    if (p.n == 0) return false;
    out = {p.p[0].position.x, p.p[0].position.y, p.p[0].position.x, p.p[0].position.y};
    for (int i = 1; i < p.n; ++i) {
        out.x0 = std::min(out.x0, p.p[i].position.x), out.x1 = std::max(out.x1, p.p[i].position.x);
        out.y0 = std::min(out.y0, p.p[i].position.y), out.y1 = std::max(out.y1, p.p[i].position.y);
    }
    return true;
}

double TriangleAreaInBox(Vector2 a, Vector2 b, Vector2 c, const PixelBox& box) {
    if (box.Empty()) return 0;
    const float bx0 = float(box.x0), by0 = float(box.y0), bx1 = float(box.x1), by1 = float(box.y1);
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    if (maxX <= bx0 || minX >= bx1 || maxY <= by0 || minY >= by1) return 0;
    Polygon p, q;
    p.p[0] = a, p.p[1] = b, p.p[2] = c, p.n = 3;
    // Most triangles lie wholly inside: skip the clipping then.
    if (minX < bx0 || maxX > bx1 || minY < by0 || maxY > by1) {
        ClipAgainst(p, q, [=](Vector2 v) { return v.x - bx0; });
        ClipAgainst(q, p, [=](Vector2 v) { return bx1 - v.x; });
        ClipAgainst(p, q, [=](Vector2 v) { return v.y - by0; });
        ClipAgainst(q, p, [=](Vector2 v) { return by1 - v.y; });
    }
    // Shoelace sum, twice the signed area; fabs makes the winding irrelevant. Triangle (0,0),
    // (4,0), (0,4) sums to 16, so 8 pixels; a polygon clipped away to nothing gives 0.
    double twice = 0;
    for (int i = 0; i < p.n; ++i) {
        const Vector2 u = p.p[i], v = p.p[(i + 1) % p.n];
        twice += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::fabs(twice) * 0.5;
}

}  // namespace bs
