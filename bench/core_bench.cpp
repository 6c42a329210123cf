// Cost of one engine frame with no renderer attached: 2,000 UI nodes in chains of ten under one
// canvas, 50 of them with an image, 100 of them gliding on endless tweens (see ChainedUiScene).
// The frame runs input dispatch, canvas layout, Update, the tweens and LateUpdate.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/tween/TweenService.h"
#include "tests/support/ChainedUiScene.h"

namespace {

using namespace bs;

constexpr float FRAME = 1.0f / 60;

struct CoreScene {
    Engine engine;
    std::unique_ptr<test::ChainedUiScene> scene = std::make_unique<test::ChainedUiScene>();

    CoreScene() {
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        engine.SetScreenSize(1920, 1080);
        engine.Scenes().CreateScene("Bench");
        scene->Build();
        // Warm-up: Start runs, every reused buffer reaches its size.
        for (int i = 0; i < 10; ++i) engine.Step(FRAME);
    }
};

void BM_CoreFrame(benchmark::State& state) {
    CoreScene s;
    for (auto _ : state) s.engine.Step(FRAME);
    state.counters["tweens"] = double(Tweens::ActiveCount());
    state.counters["components"] = double(s.engine.LiveComponents().size());
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

// The same frame, then every node's world matrix read, as a renderer would: world placement is
// computed lazily, so this is the work the update-only frame leaves for the first reader.
void BM_CoreFrameAndWorldTransforms(benchmark::State& state) {
    CoreScene s;
    for (auto _ : state) {
        s.engine.Step(FRAME);
        for (Node* n : s.scene->nodes) benchmark::DoNotOptimize(n->LocalToWorld());
    }
}
BENCHMARK(BM_CoreFrameAndWorldTransforms)->Unit(benchmark::kMicrosecond);

// The tween pass alone (100 anchored-position tweens, each dirtying a chain of ten nodes).
void BM_TweenPass(benchmark::State& state) {
    CoreScene s;
    TweenService& tweens = TweenService::Get();
    for (auto _ : state) tweens.Advance(FRAME, FRAME);
}
BENCHMARK(BM_TweenPass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
