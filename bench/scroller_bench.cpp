// Cost of the panel scroller per frame, with 19, 1,900 and 5,700 panels: the stage's drifting row of
// musicians (a carousel-mode PanelGlider with its height curve, culling and endless wrapping, pushed
// every frame as the carousel does), and an endless snapping list gliding from panel to panel as a
// menu does. Wrap frames (a panel jumps from one end of the row to the other) are part of the
// movement and are measured with the rest. The cost should grow linearly with the panel count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/scroller/PanelGlider.h"
#include "tests/game/scroller/DriftingCarousel.h"

namespace {

using namespace bs;
using test::DriftingCarousel;

constexpr float FRAME = 1.0f / 60;

// Scroller (ScrollRect + PanelGlider) / Viewport / Content / panels, each panel an image, on a
// 1920 x 1080 canvas.
struct ScrollerScene {
    Engine engine;
    Node* content = nullptr;
    PanelGlider* glider = nullptr;

    ScrollerScene(int panels, Vector2 strip, const std::function<void(PanelGlider&)>& configure) {
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        engine.SetScreenSize(1920, 1080);
        engine.Scenes().CreateScene("Bench");
        Node* cam = Node::Create("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        engine.BeginBuild();
        Node* scroller = Node::Create("Scroller", canvas);
        scroller->SetSizeDelta(strip);
        Node* viewport = Node::Create("Viewport", scroller);
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetSizeDelta({0, 0});
        viewport->AddComponent<Image>();
        content = Node::Create("Content", viewport);
        for (int i = 0; i < panels; ++i) Node::Create("Panel " + std::to_string(i), content)->AddComponent<Image>();
        auto* scroll = scroller->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        glider = scroller->AddComponent<PanelGlider>();
        configure(*glider);
        engine.EndBuild();
        engine.Step(0);  // Start: validate and lay the panels out
    }
};

// The stage's carousel, drifting right as the carousel component pushes it.
struct DriftingScene : ScrollerScene {
    explicit DriftingScene(int panels) : ScrollerScene(panels, DriftingCarousel::STRIP, DriftingCarousel::Configure) {
        for (int i = 0; i < 120; ++i) Frame();  // up to drifting speed, past the first wraps
    }
    void Frame() {
        glider->AddVelocity({DriftingCarousel::DRIFT_SPEED * FRAME, 0});
        engine.Step(FRAME);
    }
};

// A menu's endless list: 700-wide panels with culling, going on to the next panel as soon as it
// arrives, so the content is always on the move and the wrap pass always runs.
struct GlidingListScene : ScrollerScene {
    explicit GlidingListScene(int panels)
        : ScrollerScene(panels, {900, 520}, [](PanelGlider& g) {
              g.sizeControl = PanelGlider::SizeControl::Manual;
              g.size = {700, 440};
              g.automaticLayoutSpacing = 0.3f;
              g.infinitelyScroll = true;
              g.infiniteScrollingEndSpacing = 0.3f;
              g.useOcclusionCulling = true;
              g.snappingSpeed = 8;
          }) {
        for (int i = 0; i < 120; ++i) Frame();
    }
    void Frame() {
        if (glider->CurrentPanel() == glider->TargetPanel()) glider->GoToNextPanel();
        engine.Step(FRAME);
    }
};

void Counts(benchmark::internal::Benchmark* b) { b->Arg(19)->Arg(1900)->Arg(5700)->Complexity(benchmark::oN); }

// The whole frame: the scroll view's coasting, the glider's Update, canvas layout, event dispatch.
void BM_CarouselFrame(benchmark::State& state) {
    DriftingScene s(int(state.range(0)));
    float start = s.content->AnchoredPosition().x;
    for (auto _ : state) s.Frame();
    state.counters["drift_units_per_frame"] =
        double(s.content->AnchoredPosition().x - start) / double(state.iterations());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CarouselFrame)->Apply(Counts)->Unit(benchmark::kMicrosecond);

// The glider's Update alone, timed inside the same frames: the engine runs the frame with the
// glider switched off, then the glider updates where its Update would next run (nothing moves the
// content between the frame's end and the next Update).
template <class Scene>
void TimeGliderUpdates(benchmark::State& state) {
    Scene s(int(state.range(0)));
    s.glider->SetEnabled(false);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        s.Frame();
        auto begin = Clock::now();
        s.glider->Update();
        auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.SetComplexityN(state.range(0));
}

void BM_CarouselGliderUpdate(benchmark::State& state) { TimeGliderUpdates<DriftingScene>(state); }
BENCHMARK(BM_CarouselGliderUpdate)->Apply(Counts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EndlessListGliderUpdate(benchmark::State& state) { TimeGliderUpdates<GlidingListScene>(state); }
BENCHMARK(BM_EndlessListGliderUpdate)->Apply(Counts)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
