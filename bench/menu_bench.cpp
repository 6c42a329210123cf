// One frame of the main menu (update only, nothing drawn), from the real scene file: the snapping list
// of four panels with its page dots and panel effects, the four animated previews (twelve musicians
// playing), the pulsing play buttons, the guiding hand and the idle scene loader. Budget: 50 us.
// The second benchmark is the same frame while the list glides from one panel to the next.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/rig/RigRenderer.h"
#include "engine/runtime/EngineSetup.h"
#include "game/scenes/SceneLoader.h"
#include "game/scroller/PanelGlider.h"

namespace bs {
namespace {

constexpr float FRAME = 1.0f / 60;

std::unique_ptr<Engine> OpenMenu() {
    RegisterGameTypes();
    Log::SetStderrEnabled(false);
    auto engine = std::make_unique<Engine>();
    InstallEngineServices(*engine);
    InstallSceneFiles(*engine);
    SceneLoader::LastScene = "NewYork";
    if (!engine->Scenes().LoadScene("MainMenu")) return nullptr;
    // Past the first frames: everything awake, the hand moving, the first pulses running.
    for (int i = 0; i < 180; ++i) engine->Step(FRAME);
    // The previews' musicians (and the loader's note) must have their rigs, or this measures nothing.
    int rigs = 0;
    for (Component* c : engine->LiveComponents())
        if (auto* r = dynamic_cast<RigRenderer*>(c)) rigs += r->SkeletonData() != nullptr;
    if (rigs < 12) return nullptr;
    return engine;
}

void BM_MenuFrame(benchmark::State& state) {
    auto engine = OpenMenu();
    if (!engine) {
        state.SkipWithError("the menu did not load");
        return;
    }
    for (auto _ : state) engine->Step(FRAME);
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameWhileGliding(benchmark::State& state) {
    auto engine = OpenMenu();
    if (!engine) {
        state.SkipWithError("the menu did not load");
        return;
    }
    auto* glider = engine->FindNode("List")->GetComponent<PanelGlider>();
    int frame = 0, panel = 0;
    for (auto _ : state) {
        // A new target every 40 frames, so most frames glide.
        if (frame++ % 40 == 0) {
            state.PauseTiming();
            panel = (panel + 1) % glider->NumberOfPanels();
            glider->GoToPanel(panel);
            state.ResumeTiming();
        }
        engine->Step(FRAME);
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_MenuFrameWhileGliding)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bs

BENCHMARK_MAIN();
