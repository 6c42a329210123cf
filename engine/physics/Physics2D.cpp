#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace bs {

int Physics2D::GetRayIntersectionNonAlloc(const Ray& ray, RaycastHit2D* hits, int capacity, float distance,
                                          int layer) {
    // An engine without a world (not set up) has no collider: do not make one just to answer.
    PhysicsWorld* world = PhysicsWorld::Find();
    return world ? world->GetRayIntersection(ray, hits, capacity, distance, layer) : 0;
}

BoxCollider2D* Physics2D::OverlapPoint(Vector2 point, int layer) {
    PhysicsWorld* world = PhysicsWorld::Find();
    return world ? world->OverlapPoint(point, layer) : nullptr;
}

Vector2 Physics2D::Gravity() {
    PhysicsWorld* world = PhysicsWorld::Find();
    return world ? world->Gravity() : PhysicsWorld::DEFAULT_GRAVITY;
}

void Physics2D::SetGravity(Vector2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }

void Physics2D::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->SyncTransforms();
}

}  // namespace bs
