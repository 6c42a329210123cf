#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

namespace bs::test {
namespace {

// A static floor 4 x 0.5 with its top at y = 0.25 and a dynamic 0.5 box dropped from y = 2.
class ContactTest : public PhysicsFixture {
protected:
    void MakeFloorAndBox(bool floorFirst = true) {
        if (floorFirst) MakeFloor();
        body = MakeDynamicBox("Box", {0, 2, 0}, {0.5f, 0.5f});
        boxLog = body->GetNode()->AddComponent<ContactLog>();
        if (!floorFirst) MakeFloor();
    }
    void MakeFloor() {
        floor = MakeBox("Floor", {0, 0, 0}, {4, 0.5f});
        floorLog = floor->GetNode()->AddComponent<ContactLog>();
    }
    float BoxY() const { return body->GetNode()->Position().y; }

    BoxCollider2D* floor = nullptr;
    Rigidbody2D* body = nullptr;
    ContactLog* floorLog = nullptr;
    ContactLog* boxLog = nullptr;
};

TEST_F(ContactTest, TriggerFlagDecidesBetweenCollisionAndPassingThrough) {
    struct Case {
        const char* name;
        bool floorTrigger;
        bool boxTrigger;
        int switchFloorAtFrame;  // the floor's trigger flag flips at this frame; -1: never
        int expectedCollisions;  // on each side
        bool rests;
    };
    const Case cases[] = {
        {"solid floor", false, false, -1, 1, true},
        {"trigger floor", true, false, -1, 0, false},
        {"trigger box", false, true, -1, 0, false},
        {"floor turns solid while the box falls", true, false, 10, 1, true},
        {"floor turns trigger under the resting box", false, false, 60, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Scenes().CreateScene("Test");
        MakeFloorAndBox();
        floor->SetTrigger(c.floorTrigger);
        body->GetNode()->GetComponent<BoxCollider2D>()->SetTrigger(c.boxTrigger);
        for (int frame = 0; frame < 120; ++frame) {
            if (frame == c.switchFloorAtFrame) floor->SetTrigger(!floor->IsTrigger());
            Step(1);
        }
        EXPECT_EQ(int(boxLog->collisions.size()), c.expectedCollisions);
        EXPECT_EQ(int(floorLog->collisions.size()), c.expectedCollisions);
        if (c.rests) {
            EXPECT_NEAR(BoxY(), 0.5f, 0.03f) << "resting on the floor's top";
        } else {
            EXPECT_LT(BoxY(), -1.0f) << "fell through";
        }
        // While it overlaps, a trigger is heard as a trigger, never as a collision.
        bool everTrigger = c.floorTrigger || c.boxTrigger || c.switchFloorAtFrame >= 0;
        if (!everTrigger) {
            EXPECT_TRUE(boxLog->triggers.empty());
        }
        if ((c.floorTrigger || c.boxTrigger) && c.switchFloorAtFrame < 0) {
            ASSERT_EQ(boxLog->triggers.size(), 1u);
            EXPECT_EQ(boxLog->triggers[0], floor);
            ASSERT_EQ(floorLog->triggers.size(), 1u);
            EXPECT_EQ(floorLog->triggers[0], body->GetNode()->GetComponent<BoxCollider2D>());
        }
    }
}

TEST_F(ContactTest, TurningSolidInsideAnotherBodyBeginsACollision) {
    // A trigger already overlapping a body must not carry that overlap over into a solid contact.
    World().SetGravity({0, 0});
    floor = MakeBox("Zone", {0, 0, 0}, {2, 2});
    floorLog = floor->GetNode()->AddComponent<ContactLog>();
    floor->SetTrigger(true);
    body = MakeDynamicBox("Box", {0.5f, 0, 0}, {0.5f, 0.5f});
    boxLog = body->GetNode()->AddComponent<ContactLog>();
    Step(10);
    ASSERT_EQ(boxLog->triggers.size(), 1u);
    EXPECT_TRUE(boxLog->collisions.empty());

    floor->SetTrigger(false);
    Step(10);
    EXPECT_EQ(boxLog->collisions.size(), 1u);
    EXPECT_EQ(floorLog->collisions.size(), 1u);
}

TEST_F(ContactTest, BothSidesHearTheOtherColliderAndANormalPointingIntoThemselves) {
    struct Case {
        const char* name;
        bool floorFirst;      // decides which collider the solver calls A
        bool slideIntoWall;   // no gravity, the box moves right into a wall at x = 2
        Vector2 boxNormal;    // from the other collider into the box
        Vector2 surfacePoint; // a point on the touching faces
    };
    const Case cases[] = {
        {"landing, floor made first", true, false, {0, 1}, {0, 0.25f}},
        {"landing, box made first", false, false, {0, 1}, {0, 0.25f}},
        {"sliding into a wall", true, true, {-1, 0}, {1.75f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Scenes().CreateScene("Test");
        if (c.slideIntoWall) {
            World().SetGravity({0, 0});
            floor = MakeBox("Wall", {2, 0, 0}, {0.5f, 4});
            floorLog = floor->GetNode()->AddComponent<ContactLog>();
            body = MakeDynamicBox("Box", {0, 0, 0}, {0.5f, 0.5f});
            boxLog = body->GetNode()->AddComponent<ContactLog>();
            body->SetVelocity({4, 0});
        } else {
            World().SetGravity(PhysicsWorld::DEFAULT_GRAVITY);
            MakeFloorAndBox(c.floorFirst);
        }
        BoxCollider2D* boxCollider = body->GetNode()->GetComponent<BoxCollider2D>();
        StepSeconds(1.5f);

        ASSERT_EQ(boxLog->collisions.size(), 1u);
        ASSERT_EQ(floorLog->collisions.size(), 1u);
        const Collision2D& toBox = boxLog->collisions[0];
        const Collision2D& toFloor = floorLog->collisions[0];
        EXPECT_EQ(toBox.collider, floor);
        EXPECT_EQ(toBox.node, floor->GetNode());
        EXPECT_EQ(toBox.ownCollider, boxCollider);
        EXPECT_EQ(toFloor.collider, boxCollider);
        EXPECT_EQ(toFloor.node, body->GetNode());
        EXPECT_EQ(toFloor.ownCollider, floor);
        ExpectNear(toBox.normal, c.boxNormal, 1e-4f, "box normal");
        ExpectNear(toFloor.normal, -c.boxNormal, 1e-4f, "floor normal");

        // The same points for both, on the touching faces and within the box's width.
        ASSERT_GE(toBox.pointCount, 1);
        ASSERT_EQ(toFloor.pointCount, toBox.pointCount);
        for (int i = 0; i < toBox.pointCount; ++i) {
            Vector2 p = toBox.points[i];
            ExpectNear(toFloor.points[i], p, 1e-6f, "same point");
            EXPECT_NEAR(Vector2::Dot(p - c.surfacePoint, c.boxNormal), 0, 0.03f) << "on the face";
            Vector2 along{-c.boxNormal.y, c.boxNormal.x};
            // Clipping reaches past the corner by both boxes' skins (0.01 each).
            EXPECT_LE(std::fabs(Vector2::Dot(p - c.surfacePoint, along)), 0.25f + 0.02f + 1e-3f) << "within the box";
        }
        // Each side sees the other coming at it.
        EXPECT_GT(Vector2::Dot(toBox.relativeVelocity, toBox.normal), 1.0f);
        EXPECT_GT(Vector2::Dot(toFloor.relativeVelocity, toFloor.normal), 1.0f);
    }
}

TEST_F(ContactTest, HandlerDestroyingTheOtherNodeStopsDeliveryToIt) {
    MakeFloorAndBox();
    // Whichever side hears first removes the other at once: the other must never be called.
    int calls = 0;
    boxLog->onCollision = [&](const Collision2D& c) {
        ++calls;
        Object::DestroyImmediate(c.node);
    };
    floorLog->onCollision = boxLog->onCollision;
    StepSeconds(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(World().BodyCount(), 1u);
    EXPECT_EQ(World().ColliderCount(), 1u);
    StepSeconds(0.5f);  // the survivor goes on without touching what was removed
    EXPECT_EQ(calls, 1);
}

TEST_F(ContactTest, ThrowingHandlerIsLoggedAndTheOtherSideStillHears) {
    MakeFloorAndBox();
    boxLog->onCollision = [](const Collision2D&) { throw std::runtime_error("box handler broke"); };
    StepSeconds(1);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "box handler broke"));
    bool namedBox = false;
    for (const LogEntry& e : log->Entries()) namedBox |= e.context == "Box";
    EXPECT_TRUE(namedBox) << "logged with the node's name";
    EXPECT_EQ(floorLog->collisions.size(), 1u);
}

TEST_F(ContactTest, DisabledHandlerHearsNothing) {
    MakeFloorAndBox();
    boxLog->SetEnabled(false);
    StepSeconds(1);
    EXPECT_TRUE(boxLog->collisions.empty());
    EXPECT_EQ(floorLog->collisions.size(), 1u);
}

}  // namespace
}  // namespace bs::test
