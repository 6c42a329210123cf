#pragma once
#include "engine/physics/Collision2D.h"

namespace bs {

// Implemented by components that want to hear when their node's body starts touching another
// solid (non-trigger) collider. Called after the fixed step in which the contact began.
class ICollisionEnter2DHandler {
public:
    virtual ~ICollisionEnter2DHandler() = default;
    virtual void OnCollisionEnter2D(const Collision2D& collision) = 0;
};

// Implemented by components that want to hear when a trigger starts overlapping another collider
// (either side may be the trigger). As in any sensor contact, one of the two bodies must be dynamic.
class ITriggerEnter2DHandler {
public:
    virtual ~ITriggerEnter2DHandler() = default;
    virtual void OnTriggerEnter2D(BoxCollider2D& other) = 0;
};

}  // namespace bs
