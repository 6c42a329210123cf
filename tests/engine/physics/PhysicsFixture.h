#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/CollisionHandlers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// A main camera at z = -10 (orthographic size 5 on a 1920 x 1080 screen) and box builders.
class PhysicsFixture : public EngineFixture {
protected:
    PhysicsFixture() {
        Node* camNode = MakeNode("Main Camera");
        camNode->SetLocalPosition({0, 0, -10});
        camera = camNode->AddComponent<Camera>();
    }

    // A node at a world position with a box collider of `size` (in the node's local units).
    BoxCollider2D* MakeBox(const char* name, Vector3 position, Vector2 size, Node* parent = nullptr) {
        Node* n = MakeNode(name, parent);
        n->SetLocalPosition(position);
        auto* box = n->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        return box;
    }
    Rigidbody2D* MakeDynamicBox(const char* name, Vector3 position, Vector2 size) {
        return MakeBox(name, position, size)->GetNode()->AddComponent<Rigidbody2D>();
    }

    // The camera ray through the screen pixel that shows this world point.
    Ray RayThrough(Vector2 world) const {
        Vector3 screen = camera->WorldToScreenPoint({world.x, world.y, 0});
        return camera->ScreenPointToRay({screen.x, screen.y, 0});
    }
    int Hits(Vector2 world, RaycastHit2D* out, int capacity) {
        return Physics2D::GetRayIntersectionNonAlloc(RayThrough(world), out, capacity);
    }
    bool HitsCollider(Vector2 world, const BoxCollider2D* collider) {
        RaycastHit2D hits[16];
        int n = Hits(world, hits, 16);
        for (int i = 0; i < n; ++i)
            if (hits[i].collider == collider) return true;
        return false;
    }

    PhysicsWorld& World() { return PhysicsWorld::Get(); }

    Camera* camera = nullptr;
};

// Records what its node hears from the physics world.
class ContactLog : public Component, public ICollisionEnter2DHandler, public ITriggerEnter2DHandler {
public:
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back(c);
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter2D(BoxCollider2D& other) override { triggers.push_back(&other); }

    std::vector<Collision2D> collisions;
    std::vector<BoxCollider2D*> triggers;
    std::function<void(const Collision2D&)> onCollision;
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float eps, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

}  // namespace bs::test
