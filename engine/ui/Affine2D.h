#pragma once
#include <cmath>

#include "engine/math/Vector2.h"

namespace bs {

// A 2D affine map: p' = (a * x + c * y + tx, b * x + d * y + ty). Columns (a, b) and (c, d) are the
// images of the x and y unit vectors.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr float Determinant() const { return a * d - b * c; }
    // How long one local unit along x / y becomes.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
};

}  // namespace bs
