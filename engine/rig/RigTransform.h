#pragma once
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Affine2D.h"

namespace bs {

// outer * inner: applies inner first.
constexpr Affine2D Compose(const Affine2D& outer, const Affine2D& inner) {
    const Affine2D& o = outer;
    const Affine2D& i = inner;
    return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b,         o.a * i.c + o.c * i.d,
            o.b * i.c + o.d * i.d, o.a * i.tx + o.c * i.ty + o.tx, o.b * i.tx + o.d * i.ty + o.ty};
}

// Translate * rotate (degrees, counter-clockwise with y up) * scale: a bone's local transform.
inline Affine2D BoneTransform(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * DEG2RAD;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

}  // namespace bs
