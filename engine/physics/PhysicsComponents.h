#pragma once

namespace bs {

// Registers Rigidbody2D and BoxCollider2D for scene files.
void RegisterPhysicsComponents();

}  // namespace bs
