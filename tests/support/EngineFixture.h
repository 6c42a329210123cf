#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace bs::test {

// The services engine set-up makes (InstallEngineServices, in engine/runtime), made here without the
// whole engine: the UI event system and the physics world.
void InstallFixtureServices(Engine& engine);

// A fresh engine with its services and one empty scene per test, its log captured.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    ~EngineFixture() override;

    static constexpr float FRAME = 1.0f / 60.0f;

    // Runs n frames of dt seconds.
    void Step(int frames = 1, float dt = FRAME);
    // Runs frames until `seconds` of unscaled time have passed.
    void StepSeconds(float seconds, float dt = FRAME);

    // The pointer for the following frames, in screen pixels (origin bottom-left).
    void PointerDown(Vector2 p);
    void PointerMove(Vector2 p);
    void PointerUp();
    void PointerUp(Vector2 p);

    Node* MakeNode(const char* name, Node* parent = nullptr) { return Node::Create(name, parent); }

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Engine> engine;

private:
    Vector2 _pointer{};
    bool _held = false;
};

}  // namespace bs::test
