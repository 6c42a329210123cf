#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"

namespace bs {

// A contact that began during a step, copied out of the solver's callback (the world is locked
// there) and delivered once the step is over. Fixture A and B as the solver named them.
struct ContactEvent {
    Ref<BoxCollider2D> a;
    Ref<BoxCollider2D> b;
    bool trigger = false;
    Vector2 normal{};  // from A to B
    Vector2 points[Collision2D::MAX_POINTS]{};
    int pointCount = 0;
    Vector2 relativeVelocity{};  // B's velocity minus A's
};

}  // namespace bs
