#pragma once
#include "engine/math/Vector3.h"

namespace bs {

// A half-line: where it starts and the way it points.
struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace bs
