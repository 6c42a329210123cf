#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace bs {
namespace {

// Set-up makes the services before any scene; canvases and bodies then use them, and nothing else is
// made or complained about. A second call keeps the first services (no second event dispatch).
TEST(EngineSetupTest, ServicesComeBeforeTheSceneAndOnlyOnce) {
    LogCapture log;
    Engine engine;
    InstallEngineServices(engine);
    EventSystem* events = engine.FindService<EventSystem>();
    PhysicsWorld* world = engine.FindService<PhysicsWorld>();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(world, nullptr);
    InstallEngineServices(engine);
    EXPECT_EQ(engine.FindService<EventSystem>(), events);
    EXPECT_EQ(engine.FindService<PhysicsWorld>(), world);

    engine.Scenes().CreateScene("Test");
    Node::Create("Canvas")->AddComponent<Canvas>();
    Node::Create("Box")->AddComponent<BoxCollider2D>();
    engine.Step(1.0f / 60);
    EXPECT_EQ(&EventSystem::Current(), events);
    EXPECT_EQ(&PhysicsWorld::Get(), world);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace bs
