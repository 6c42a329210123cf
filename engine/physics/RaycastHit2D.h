#pragma once
#include "engine/math/Vector2.h"

namespace bs {

class BoxCollider2D;
class Node;

// One collider found by a ray query. The node's layer is `node->Layer()`. Valid for this frame.
struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Node* node = nullptr;
    Vector2 point{};      // where the ray crosses the collider's plane, world units
    float distance = 0;   // along the ray, from its origin to that plane
};

}  // namespace bs
