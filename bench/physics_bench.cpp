// Cost of the 2D physics in the shapes the game uses: a carousel of UI characters whose colliders
// move every frame, queried by the pointer ray, over a few bodies resting on the stage.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/runtime/EngineSetup.h"

namespace {

using namespace bs;

struct Stage {
    Engine engine;
    Node* carousel = nullptr;

    Stage(int characters, int bodies) {
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        engine.Scenes().CreateScene("Bench");
        carousel = Node::Create("Carousel");
        carousel->SetLocalScale({1.0f / 108, 1.0f / 108, 1.0f / 108});
        for (int i = 0; i < characters; ++i) {
            Node* n = Node::Create("c" + std::to_string(i), carousel);
            n->SetAnchoredPosition({float(i % 20) * 110 - 1100, float(i / 20) * 110 - 300});
            n->AddComponent<BoxCollider2D>()->SetSize({100, 100});
        }
        Node* floor = Node::Create("Floor");
        floor->SetLocalPosition({0, -4, 1});
        floor->AddComponent<BoxCollider2D>()->SetSize({40, 1});
        for (int i = 0; i < bodies; ++i) {
            Node* b = Node::Create("b" + std::to_string(i));
            b->SetLocalPosition({float(i % 20) * 0.6f - 6, -3.2f + float(i / 20) * 0.6f, 1});
            b->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
            b->AddComponent<Rigidbody2D>();
        }
        // Let the bodies settle.
        for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    }
};

// One pointer ray through the drifting carousel (every collider moved since the last query).
void BM_RayThroughMovingCarousel(benchmark::State& state) {
    Stage stage(int(state.range(0)), 20);
    RaycastHit2D hits[8];
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        if (x > 2) x = 0;
        stage.carousel->SetLocalPosition({x, 0, 0});
        Ray ray{{0.3f, 0.1f, -9.7f}, {0, 0, 1}};
        benchmark::DoNotOptimize(Physics2D::GetRayIntersectionNonAlloc(ray, hits, 8));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayThroughMovingCarousel)->Arg(20)->Arg(100)->Arg(500);

// The same query when nothing moved: the cost of checking placements and the tree alone.
void BM_RayThroughStillCarousel(benchmark::State& state) {
    Stage stage(int(state.range(0)), 20);
    RaycastHit2D hits[8];
    for (auto _ : state) {
        Ray ray{{0.3f, 0.1f, -9.7f}, {0, 0, 1}};
        benchmark::DoNotOptimize(Physics2D::GetRayIntersectionNonAlloc(ray, hits, 8));
    }
}
BENCHMARK(BM_RayThroughStillCarousel)->Arg(20)->Arg(100)->Arg(500);

// One fixed step: sync the moving carousel, solve the resting bodies, write them back.
void BM_FixedStep(benchmark::State& state) {
    Stage stage(100, int(state.range(0)));
    PhysicsWorld& world = PhysicsWorld::Get();
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        if (x > 2) x = 0;
        stage.carousel->SetLocalPosition({x, 0, 0});
        world.FixedStep(0.02f);
    }
}
BENCHMARK(BM_FixedStep)->Arg(5)->Arg(20)->Arg(100);

// A whole carousel scaled by a punch tween each frame: every fixture is rebuilt.
void BM_SyncScaledCarousel(benchmark::State& state) {
    Stage stage(int(state.range(0)), 0);
    PhysicsWorld& world = PhysicsWorld::Get();
    float s = 1;
    for (auto _ : state) {
        s = s > 1.2f ? 1.0f : s + 0.01f;
        stage.carousel->SetLocalScale({s / 108, s / 108, 1.0f / 108});
        world.SyncTransforms();
    }
}
BENCHMARK(BM_SyncScaledCarousel)->Arg(20)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
