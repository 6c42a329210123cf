#pragma once
#include <limits>

#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics/RaycastHit2D.h"

namespace bs {

class BoxCollider2D;

// Queries against the current engine's 2D colliders (triggers included). Every query first brings
// the bodies up to date with their nodes, so a node moved this frame is found where it is now.
class Physics2D {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    static constexpr int ANY_LAYER = -1;

    // Colliders the ray crosses within `distance`, nearest first: a collider's distance is where
    // the ray meets the plane of its node's world z (with the orthographic camera the ray runs
    // along z, so this orders by depth). Equal distances keep the order the colliders joined the
    // world. With a layer number, only colliders whose node is on that layer count (others in front
    // of them do not use up the capacity). Writes at most `capacity` hits and returns how many it
    // wrote. Never allocates.
    static int GetRayIntersectionNonAlloc(const Ray& ray, RaycastHit2D* hits, int capacity,
                                          float distance = INFINITE_DISTANCE, int layer = ANY_LAYER);

    // The first collider (in the order they joined the world) that holds the world point, on the
    // given layer number or on any layer for -1; nullptr when none does. Never allocates.
    static BoxCollider2D* OverlapPoint(Vector2 point, int layer = -1);

    static Vector2 Gravity();
    static void SetGravity(Vector2 gravity);
    // Pushes moved nodes into their bodies now (steps and queries do this themselves).
    static void SyncTransforms();
};

}  // namespace bs
