/*
 * Turns a point into a premultiplied colour. The factories store an origin and a scale, At uses
 * them to reduce the point to one number t, and Sample looks t up in the stops, which must be
 * non-empty and in rising order of t.
 */
#include "tools/sprites/Paint.h"

#include <algorithm>
#include <cmath>

namespace bs::sprites {

Paint Paint::Linear(Vector2 from, Vector2 to, std::vector<Stop> stops) {
    Paint p;
    p._kind = Kind::Linear;
    p._stops = std::move(stops);
    p._a = from;
    Vector2 d = to - from;
    float len2 = std::max(d.SqrLength(), 1e-6f);
    // Dividing by the squared length lets At get t from a plain dot product. From (0, 0) to (0,
    // 1080), y = 540 gives 540 / 1080 = 0.5.
    p._d = d / len2;
    return p;
}

Paint Paint::Radial(Vector2 centre, float rx, float ry, std::vector<Stop> stops) {
    Paint p;
    p._kind = Kind::Radial;
    p._stops = std::move(stops);
    p._a = centre;
    p._d = {1 / std::max(rx, 1e-3f), 1 / std::max(ry, 1e-3f)};
    return p;
}

Paint Paint::Glow(Vector2 centre, float rx, float ry, Color inner) {
    // (1 - t^2)^2 sampled at a few stops: bright core, long soft fall-off, no visible rim.
    std::vector<Stop> stops;
    for (int i = 0; i <= 8; ++i) {
        float t = float(i) / 8;
        // Halfway out, t = 0.5 gives 0.75 * 0.75 = 0.5625 of the inner alpha.
        float k = (1 - t * t) * (1 - t * t);
        stops.push_back({t, inner.WithAlpha(inner.a * k)});
    }
    return Radial(centre, rx, ry, std::move(stops));
}

Color Paint::Sample(float t) const {
    if (_stops.size() == 1 || t <= _stops.front().t) return Premultiply(_stops.front().color);
    if (t >= _stops.back().t) return Premultiply(_stops.back().color);
    size_t i = 1;
    while (i < _stops.size() && _stops[i].t < t) ++i;
    // Here a.t < t <= b.t, because the ends were handled above.
    const Stop &a = _stops[i - 1], &b = _stops[i];
    float u = (t - a.t) / std::max(b.t - a.t, 1e-6f);
    // Interpolate premultiplied so a colour fading to transparent does not pass through grey.
    return Color::Lerp(Premultiply(a.color), Premultiply(b.color), u);
}

Color Paint::At(float x, float y) const {
    switch (_kind) {
        case Kind::Solid: return Premultiply(_stops.front().color);
        case Kind::Linear: return Sample((x - _a.x) * _d.x + (y - _a.y) * _d.y);
        case Kind::Radial: {
            // Offsets are measured in radii, so t is 1 on the ellipse's edge.
            float dx = (x - _a.x) * _d.x, dy = (y - _a.y) * _d.y;
            return Sample(std::sqrt(dx * dx + dy * dy));
        }
    }
    return {};
}

}  // namespace bs::sprites
