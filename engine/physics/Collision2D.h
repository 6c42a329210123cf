#pragma once
#include "engine/math/Vector2.h"

namespace bs {

class BoxCollider2D;
class Node;

// What a collision-begin handler learns about the contact, from its own side.
//
// Normal convention: `normal` points from the other collider into this one (for a box landing on
// the floor, the box hears (0, 1) and the floor hears (0, -1)). `relativeVelocity` is the other
// body's velocity minus this one's at the first contact point, taken as the bodies touched.
// The pointers are valid for the duration of the callback only.
struct Collision2D {
    static constexpr int MAX_POINTS = 2;  // two boxes touch in at most two points

    BoxCollider2D* collider = nullptr;       // the other collider
    Node* node = nullptr;                    // the other collider's node
    BoxCollider2D* ownCollider = nullptr;    // this side's collider (a node may carry several)
    Vector2 normal{};                        // unit length, from the other collider into this one
    Vector2 points[MAX_POINTS]{};            // contact points in world units
    int pointCount = 0;
    Vector2 relativeVelocity{};
};

}  // namespace bs
