// Loading a stage scene as the player does: reading and checking the file and its templates,
// decoding the 19 instrument loops and the sprites, building the nodes. Caches are emptied first,
// so every iteration pays for the decoding. BM_LoadStageScene ends with the first frame's update;
// BM_LoadStageSceneToFirstDrawnFrame goes on to the first drawn frame, as a start does: the
// renderer attached, every texture made, every label laid out and rasterised, the frame drawn.
#include <benchmark/benchmark.h>

#include "game/GameTypes.h"
#include "engine/audio/ClipLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/rig/RigLibrary.h"
#include "engine/runtime/SceneRenderer.h"
#include "engine/runtime/EngineSetup.h"

namespace bs {
namespace {

void BM_LoadStageScene(benchmark::State& state) {
    RegisterGameTypes();
    Log::SetStderrEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        Resources::ClearCache();
        auto engine = std::make_unique<Engine>();
        InstallEngineServices(*engine);
        InstallSceneFiles(*engine);
        engine->Service<RigLibrary>().Clear();
        state.ResumeTiming();
        bool ok = engine->Scenes().LoadScene("NewYork");
        engine->Step(1.0f / 60);  // the first frame wakes everything up
        state.PauseTiming();
        if (!ok) state.SkipWithError("the scene did not load");
        engine.reset();
        state.ResumeTiming();
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LoadStageScene)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same up to the first frame on screen, drawn offscreen at 1920 x 1080 by our rasteriser (the
// window's path, through SDL's renderer, is bench_first_frame's).
void BM_LoadStageSceneToFirstDrawnFrame(benchmark::State& state) {
    RegisterGameTypes();
    Log::SetStderrEnabled(false);
    size_t textures = 0, graphics = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Resources::ClearCache();
        auto engine = std::make_unique<Engine>();
        InstallSceneFiles(*engine);
        engine->Service<RigLibrary>().Clear();
        auto backend = std::make_unique<OffscreenBackend>(1920, 1080);
        engine->SetScreenSize(1920, 1080);
        SceneRenderer& renderer = engine->Service<SceneRenderer>();
        state.ResumeTiming();
        renderer.Attach(backend.get());
        bool ok = engine->Scenes().LoadScene("NewYork");
        engine->Step(1.0f / 60);  // wakes everything up and draws
        backend->EndFrame();
        state.PauseTiming();
        if (!ok) state.SkipWithError("the scene did not load");
        textures = size_t(backend->TextureCount());
        graphics = renderer.LastGraphicCount();
        renderer.Attach(nullptr);
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["textures"] = double(textures);
    state.counters["graphics"] = double(graphics);
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LoadStageSceneToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Decoding the band: the 19 instrument loops (8 s each), as a stage load does on its loading thread.
void BM_DecodeBandLoops(benchmark::State& state) {
    static const char* TYPES[] = {"Trambon", "Elektrogitara", "GreenShaiker", "Kontrabas", "QuibKsilofon",
                                  "OperniyPevec", "Pianino", "PinkArfa", "RedAkkordeon", "SaladUkulele",
                                  "SvistChechyotka", "Tuba", "BlupBasGitara", "DrummerBoy", "MamaPiano",
                                  "Skripka", "Truba", "Valtorna", "YellowKlarnet"};
    std::vector<std::string> paths;
    for (const char* t : TYPES) paths.push_back(Resources::Find(std::string("audio/loops/") + t + ".wav"));
    for (auto _ : state)
        for (auto& p : paths) {
            ClipResult r = LoadClip(p);
            if (!r) state.SkipWithError(r.error().message.c_str());
            benchmark::DoNotOptimize(r);
        }
}
BENCHMARK(BM_DecodeBandLoops)->Unit(benchmark::kMillisecond);

// One offscreen frame of a stage: the location, eight spots and 19 musician rigs, 1920 x 1080.
void BM_OffscreenStageFrame(benchmark::State& state) {
    RegisterGameTypes();
    Log::SetStderrEnabled(false);
    Engine engine;
    InstallEngineServices(engine);
    InstallSceneFiles(engine);
    OffscreenBackend backend(1920, 1080);
    engine.SetScreenSize(1920, 1080);
    SceneRenderer& renderer = engine.Service<SceneRenderer>();
    renderer.Attach(&backend);
    if (!engine.Scenes().LoadScene("NewYork")) state.SkipWithError("the scene did not load");
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // past the carousel's entrance
    for (auto _ : state) {
        renderer.RenderFrame();
        backend.EndFrame();
    }
    state.counters["graphics"] = double(renderer.LastGraphicCount());
    renderer.Attach(nullptr);
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_OffscreenStageFrame)->Unit(benchmark::kMillisecond);

// A whole frame of the NewYork stage at 1280 x 720 as the headless player draws one: the game's step,
// then the scene drawn offscreen (the native figure beside the browser build's main-thread frame).
// Arg: drawing threads (1, or 0 for one per core up to the renderer's limit).
void BM_HeadlessStageFrame1280x720(benchmark::State& state) {
    RegisterGameTypes();
    Log::SetStderrEnabled(false);
    Engine engine;
    InstallSceneFiles(engine);
    OffscreenBackend backend(1280, 720, int(state.range(0)));
    engine.SetScreenSize(1280, 720);
    SceneRenderer& renderer = engine.Service<SceneRenderer>();
    renderer.Attach(&backend);
    if (!engine.Scenes().LoadScene("NewYork")) state.SkipWithError("the scene did not load");
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);  // past the carousel's entrance
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        renderer.RenderFrame();
        backend.EndFrame();
    }
    state.counters["graphics"] = double(renderer.LastGraphicCount());
    renderer.Attach(nullptr);
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_HeadlessStageFrame1280x720)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bs

BENCHMARK_MAIN();
