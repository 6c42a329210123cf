// Cost of the UI per frame in the shape the game uses: a carousel row of musicians (an image, a
// name label and a button each) in a scroll view, with the pointer dragging it, the graphics
// raycast at a press, and everything painted into a draw list.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextureProvider.h"
#include "engine/ui/UiPainter.h"

namespace {

using namespace bs;

class CachedTextures : public TextureProvider {
public:
    TextureId SpriteTexture(const Sprite&) override { return 1; }
    RenderedText RenderText(const TextRequest& r) override { return {2, {r.pixelSize * 6, r.pixelSize}}; }
};

struct Carousel {
    Engine engine;
    Camera* camera = nullptr;
    Node* content = nullptr;

    explicit Carousel(int panels) {
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        engine.Scenes().CreateScene("Bench");
        Node* cam = Node::Create("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        Node* scrollNode = Node::Create("Scroll", canvas);
        scrollNode->SetSizeDelta({1800, 400});
        scrollNode->AddComponent<Image>();
        content = Node::Create("Content", scrollNode);
        content->SetSizeDelta({float(panels) * 220, 400});
        for (int i = 0; i < panels; ++i) {
            Node* p = Node::Create("Panel " + std::to_string(i), content);
            p->SetSizeDelta({200, 360});
            p->SetAnchoredPosition({float(i) * 220 - float(panels) * 110, 0});
            p->AddComponent<Image>();
            p->AddComponent<Button>();
            Node* label = Node::Create("Label", p);
            label->AddComponent<Text>()->text = "Musician " + std::to_string(i);
        }
        auto* scroll = scrollNode->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        engine.SetPointer(false, {960, 540});
        engine.Step(1.0f / 60);
    }
};

// One frame with the pointer dragging the row: event dispatch, scroll, layout refresh, tints.
void BM_DragFrame(benchmark::State& state) {
    Carousel c(int(state.range(0)));
    float x = 960;
    c.engine.SetPointer(true, {x, 540});
    c.engine.Step(1.0f / 60);
    for (auto _ : state) {
        x = x > 200 ? x - 3 : 1700;
        c.engine.SetPointer(true, {x, 540});
        c.engine.Step(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DragFrame)->Arg(40)->Arg(200);

// The press raycast over every graphic.
void BM_Raycast(benchmark::State& state) {
    Carousel c(int(state.range(0)));
    EventSystem& events = EventSystem::Current();
    for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({960, 540}));
}
BENCHMARK(BM_Raycast)->Arg(40)->Arg(200);

// Collecting, sorting and emitting every graphic into a reused draw list.
void BM_Paint(benchmark::State& state) {
    Carousel c(int(state.range(0)));
    CachedTextures textures;
    UiPainter painter;
    DrawList list;
    for (auto _ : state) {
        list.Clear();
        painter.Paint(list, textures, c.camera);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["graphics"] = double(painter.PaintedCount());
}
BENCHMARK(BM_Paint)->Arg(40)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
