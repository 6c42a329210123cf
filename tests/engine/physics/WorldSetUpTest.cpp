// The physics world is made at engine set-up; an engine set up without one (a mistake) is told so.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace bs {
namespace {

// An engine as a program that forgot InstallEngineServices has it: no world.
class WorldBeforeSetUpTest : public ::testing::Test {
protected:
    // Only a scene is created here. Nothing asks for physics yet, so each test decides what first
    // touches it.
    WorldBeforeSetUpTest() { engine.Scenes().CreateScene("Test"); }

    // Adding the collider is the step that needs a world, so the first call in a test is also the
    // one that brings up the error.
    BoxCollider2D* MakeBox(const char* name, Vector2 at) {
        Node* n = Node::Create(name);
        n->SetLocalPosition({at.x, at.y, 0});
        auto* box = n->AddComponent<BoxCollider2D>();
        box->SetSize({1, 1});
        return box;
    }

    // Declared before the engine, so it is constructed first and destroyed last, and also hears
    // what the engine logs at set-up.
    LogCapture log;
    Engine engine;
};

TEST_F(WorldBeforeSetUpTest, QueriesHitNothingAndMakeNoWorld) {
    RaycastHit2D hits[2];
    const Ray down{{0, 0, -10}, {0, 0, 1}};
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(down, hits, 2), 0);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::Gravity(), PhysicsWorld::DEFAULT_GRAVITY);
    Physics2D::SyncTransforms();
    engine.Step(1.0f / 60);
    // Checked after the queries, the sync and a whole frame, so that none of them may create a
    // world as a side effect.
    EXPECT_EQ(PhysicsWorld::Find(), nullptr) << "a query does not make a world";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "asking is not a mistake";
}

TEST_F(WorldBeforeSetUpTest, TheFirstBodySaysTheWorldWasMissingOnceAndStillWorks) {
    BoxCollider2D* a = MakeBox("a", {0, 0});
    // A collider alone is enough to make the world; no rigidbody has been added yet.
    ASSERT_NE(PhysicsWorld::Find(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "InstallEngineServices")) << "the error names the set-up to call";

    BoxCollider2D* b = MakeBox("b", {3, 0});
    b->GetNode()->AddComponent<Rigidbody2D>();
    Physics2D::SetGravity({0, -1});
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "said once: the world is there now";
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), a);
    // No frame has run since the rigidbody was added, so the box has not fallen. It spans 2.5 to
    // 3.5 in x, clear of the first box.
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), b);
    EXPECT_EQ(Physics2D::Gravity(), (Vector2{0, -1}));
}

}  // namespace
}  // namespace bs
