/*
 * Runs an engine for a test, one fixed frame at a time. The pointer methods only store a position
 * and a held flag; every frame passes both to the engine just before it steps, so a press shows up
 * at the next Step.
 */
#include "tests/support/EngineFixture.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace bs::test {

void InstallFixtureServices(Engine& engine) {
    engine.SetService(std::make_unique<EventSystem>());
    engine.SetService(std::make_unique<PhysicsWorld>());
}

EngineFixture::EngineFixture() : log(std::make_unique<LogCapture>()), engine(std::make_unique<Engine>()) {
    InstallFixtureServices(*engine);
    engine->SetScreenSize(1920, 1080);
    engine->Scenes().CreateScene("Test");
}

// The engine goes first, so the log capture still exists while the engine shuts down.
EngineFixture::~EngineFixture() {
    engine.reset();
    log.reset();
}

void EngineFixture::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        engine->SetPointer(_held, _pointer);
        engine->Step(dt);
    }
}

void EngineFixture::StepSeconds(float seconds, float dt) {
    // The slack stops a sum of frame times that rounds just short of the target from costing one
    // more frame.
    double end = engine->GetTime().unscaledTime + seconds - 1e-6;
    while (engine->GetTime().unscaledTime < end) Step(1, dt);
}

void EngineFixture::PointerDown(Vector2 p) {
    _pointer = p;
    _held = true;
}
void EngineFixture::PointerMove(Vector2 p) { _pointer = p; }
void EngineFixture::PointerUp() { _held = false; }
void EngineFixture::PointerUp(Vector2 p) {
    _pointer = p;
    _held = false;
}

}  // namespace bs::test
