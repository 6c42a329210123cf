// The real NewYork frame with a band of 7 drawn in a 1280 x 720 window, as the player draws it: the
// game's step, the scene walked into a draw list, the list drawn through SDL's renderer, presented
// (vsync off). Under software GL (Xvfb and Mesa's llvmpipe, or a machine without a working GPU driver)
// filling pixels is nearly all of a frame, so the frame's pixels filled are counted too: "overdraw" is
// them over the window's pixels, a figure that no machine's noise moves. Argument: 1 draws with the
// renderer's overdraw savings (opaque layers unblended, the unchanged backdrop from one picture), 0
// draws every layer blended as listed, the way it was drawn before. Needs a display (Xvfb will do):
// without one it skips. Run it on one core: taskset -c 0 build/bench/bench_window.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/NewYorkBand.h"
#include "engine/core/Log.h"
#include "engine/render/SdlBackend.h"
#include "engine/runtime/SceneRenderer.h"

namespace bs {
namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;

void BM_WindowBandFrame1280x720(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    std::unique_ptr<SdlBackend> window;
    try {
        SdlWindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.resizable = false;
        options.vsync = false;
        window = std::make_unique<SdlBackend>(options);
    } catch (const std::exception& e) {
        Log::SetStderrEnabled(true);
        state.SkipWithError((std::string("no window (a display is needed, Xvfb will do): ") + e.what()).c_str());
        return;
    }
    window->SetReduceOverdraw(state.range(0) != 0);
    {
        Engine engine;
        SceneRenderer& renderer = engine.Service<SceneRenderer>();
        renderer.Attach(window.get());
        // Setting the band up draws nothing: frames drawn and never presented would pile up in the driver.
        renderer.SetDrawOnDemand(true);
        bench::NewYorkBand band(engine, window->Size().width, window->Size().height);
        const std::string problem = band.SetUp();
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        renderer.SetDrawOnDemand(false);
        for (int i = 0; i < 30; ++i) {
            band.Frames(1);
            window->EndFrame();
        }
        double pixels = 0, cached = 0;
        int64_t frames = 0;
        for (auto _ : state) {
            band.Frames(1);  // the step draws the frame through the attached window
            pixels += window->Stats().pixelsFilled;
            cached += window->Stats().cachedCommands;
            window->EndFrame();
            SDL_PumpEvents();
            ++frames;
        }
        const double windowPixels = double(window->Size().width) * window->Size().height;
        state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
        state.counters["overdraw"] = pixels / double(frames) / windowPixels;
        state.counters["Mpixels"] = pixels / double(frames) * 1e-6;
        state.counters["cached_cmds"] = cached / double(frames);
        state.counters["commands"] = window->Stats().commands;
        engine.Service<SceneRenderer>().Attach(nullptr);
    }
    state.SetLabel(window->RendererName() + (window->Accelerated() ? "" : " (software)"));
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_WindowBandFrame1280x720)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bs

BENCHMARK_MAIN();
