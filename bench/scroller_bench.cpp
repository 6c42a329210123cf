// Cost of the stage's drifting row of musicians per frame: a 19-panel carousel-mode PanelGlider
// with its height curve, culling and endless wrapping, pushed every frame as the carousel does.
// Wrap frames (a panel jumps from one end of the row to the other) are part of the drift and are
// measured with the rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/scroller/PanelGlider.h"
#include "tests/game/scroller/DriftingCarousel.h"

namespace {

using namespace bs;
using test::DriftingCarousel;

constexpr float FRAME = 1.0f / 60;

// Built as the stage scenes lay the carousel out: Scroller (ScrollRect + PanelGlider) / Viewport /
// Content / panels, each panel an image.
struct CarouselScene {
    Engine engine;
    Node* content = nullptr;
    PanelGlider* glider = nullptr;

    CarouselScene() {
        Log::SetStderrEnabled(false);
        engine.SetScreenSize(1920, 1080);
        engine.Scenes().CreateScene("Bench");
        Node* cam = Node::Create("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        engine.BeginBuild();
        Node* scroller = Node::Create("Scroller", canvas);
        scroller->SetSizeDelta(DriftingCarousel::STRIP);
        Node* viewport = Node::Create("Viewport", scroller);
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetSizeDelta({0, 0});
        viewport->AddComponent<Image>();
        content = Node::Create("Content", viewport);
        for (int i = 0; i < DriftingCarousel::PANELS; ++i)
            Node::Create("Panel " + std::to_string(i), content)->AddComponent<Image>();
        auto* scroll = scroller->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        glider = scroller->AddComponent<PanelGlider>();
        DriftingCarousel::Configure(*glider);
        engine.EndBuild();
        engine.Step(0);                         // Start: validate and lay the row out
        for (int i = 0; i < 120; ++i) Frame();  // up to drifting speed, past the first wraps
    }

    void Frame() {
        glider->AddVelocity({DriftingCarousel::DRIFT_SPEED * FRAME, 0});
        engine.Step(FRAME);
    }
};

// The whole frame: the scroll view's coasting, the glider's Update, canvas layout, event dispatch.
void BM_CarouselFrame(benchmark::State& state) {
    CarouselScene s;
    float start = s.content->AnchoredPosition().x;
    for (auto _ : state) s.Frame();
    state.counters["drift_units_per_frame"] =
        double(s.content->AnchoredPosition().x - start) / double(state.iterations());
}
BENCHMARK(BM_CarouselFrame)->Unit(benchmark::kMicrosecond);

// The glider's Update alone, timed inside the same drifting frames: the engine runs the frame with
// the glider switched off, then the glider updates where its Update would next run (nothing moves
// the content between the frame's end and the next Update).
void BM_CarouselGliderUpdate(benchmark::State& state) {
    CarouselScene s;
    s.glider->SetEnabled(false);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        s.Frame();
        auto begin = Clock::now();
        s.glider->Update();
        auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
}
BENCHMARK(BM_CarouselGliderUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
