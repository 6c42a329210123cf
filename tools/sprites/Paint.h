#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace bs::sprites {

struct Stop {
    float t;
    Color color;
};

// What fills a shape: one colour, or a gradient along a line or out from a centre (elliptical).
class Paint {
public:
    Paint(Color c) : _kind(Kind::Solid), _stops{{0, c}} {}  // NOLINT: a colour is a paint
    static Paint Linear(Vector2 from, Vector2 to, std::vector<Stop> stops);
    static Paint Vertical(float y0, float y1, std::vector<Stop> stops) { return Linear({0, y0}, {0, y1}, std::move(stops)); }
    static Paint Radial(Vector2 centre, float rx, float ry, std::vector<Stop> stops);
    // A soft glow: `inner` at the centre fading smoothly to nothing at the radius.
    static Paint Glow(Vector2 centre, float rx, float ry, Color inner);

    bool IsSolid() const { return _kind == Kind::Solid; }
    // Premultiplied colour at a point.
    Color At(float x, float y) const;

private:
    enum class Kind { Solid, Linear, Radial };
    Paint() = default;
    Color Sample(float t) const;

    Kind _kind = Kind::Solid;
    std::vector<Stop> _stops;
    Vector2 _a, _d;  // linear: origin and direction / |direction|^2; radial: centre and 1 / radii
};

inline Color Premultiply(Color c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

}  // namespace bs::sprites
