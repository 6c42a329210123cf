#pragma once
// Internal to engine/physics: what the world keeps per body and per collider. Includes Box2D.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/physics/BoxFrame.h"

namespace bs {

class BoxCollider2D;
class Node;
class Rigidbody2D;
struct ColliderRecord;

// One Box2D body per node that has a collider or a rigidbody in the world.
struct BodyRecord {
    Node* node = nullptr;
    b2Body* body = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null: a static body for the node's colliders
    std::vector<ColliderRecord*> colliders;
    Matrix4x4 pushed{};     // the node's placement the body was last set from (or wrote back)
    bool hasPushed = false;
    bool moved = false;     // the placement changed in the current sync
    BoxFrame frame{};       // the node's scale and shear as seen from the body
    b2Vec2 position{};      // the pose last pushed or written back
    float angle = 0;
    float z = 0;            // node world z
    bool outOfReach = false;  // placed where physics cannot follow (non-finite or absurdly far): disabled
};

// One fixture per collider; none while the box is too small to exist.
struct ColliderRecord {
    BoxCollider2D* collider = nullptr;
    BodyRecord* body = nullptr;
    b2Fixture* fixture = nullptr;
    uint64_t order = 0;     // registration order: ties in queries keep it
    BoxFrame builtFrame{};  // the frame the fixture was made with
    bool dirty = true;      // size, offset or trigger changed since the fixture was made
    bool outOfReach = false;  // its box is non-finite or absurdly large: no fixture, reported once
};

}  // namespace bs
