// Cost of one stage frame (update only, nothing drawn) on the real NewYork scene as the player loads
// it: 19 musicians drifting in the carousel with their real rigs, 8 spots, the location with every loop
// running, the drag-and-drop controller, the back button and the services the scene brings. Budget:
// 100 us. The main benchmark leaves the mixing out (it runs on the sound card's thread in the player);
// the second mixes the frame's 800 samples offline as headless runs do; the third carries a musician.
// Each counts heap allocations per frame once warm (target 0).
//
// BM_SyntheticStageFrame is the same stage logic built by hand with one-bone rigs and nothing else
// in the scene: the difference to BM_StageFrame is what the real rigs, layout and services cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/io/JsonSceneValue.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigRenderer.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiComponents.h"
#include "game/GameTypes.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/Location.h"
#include "game/stage/StageComponents.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace {

using namespace bs;

constexpr float FRAME = 1.0f / 60;
constexpr int CHARACTERS = 19;
constexpr int SPOTS = 8;

// Sets authored fields from a JSON object, as the scene loader does: "@name" references an object
// registered with the builder, "$name" an asset.
class FieldWriter : public LoadContext {
public:
    std::map<std::string, Object*> objects;
    std::map<std::string, std::shared_ptr<const void>> assets;

    void Set(Component& c, const std::string& json) {
        Json doc;
        std::string error;
        if (!ParseJson(json, doc, error)) throw std::runtime_error(error);
        auto root = JsonSceneValue::Root(std::make_shared<const Json>(std::move(doc)));
        const ComponentType* type = ComponentRegistry::Find(c);
        for (const std::string& key : root.Keys()) {
            const FieldBinding<Component>* field = type->FindField(key);
            if (!field) throw std::runtime_error("no field " + key);
            field->decode(c, *root.Member(key), *this);
        }
    }
    Object* Resolve(const SceneValue& ref) override { return objects.at(ref.AsString().substr(1)); }
    std::shared_ptr<const void> LoadAsset(std::type_index, const SceneValue& path) override {
        return assets.at(path.AsString().substr(1));
    }
};

std::shared_ptr<const RigData> MakeRig() {
    std::string anims;
    for (int i = 0; i < 2; ++i) {
        if (i) anims += ",";
        anims +=
            R"({"name":"a)" + std::to_string(i) +
            R"(","duration":1,"loop":true,"timelines":[{"bone":"root","property":"rotate","keys":[{"time":0,"value":0},{"time":1,"value":20}]}]})";
    }
    std::string json =
        R"({"name":"BenchRig","bones":[{"name":"root","parent":null,"x":0,"y":0}],)"
        R"("slots":[{"name":"body","bone":"root","order":0,"color":"#ff8800","shape":{"type":"rect","x":0,"y":100,"w":150,"h":200}}],)"
        R"("animations":[)" +
        anims + "]}";
    return *ParseRig(json, "bench-rig");
}

// ---- the hand-built stage

// The stage as the scene files lay it out: Canvas / Location / spots, Canvas / Carousel
// (ScrollRect + PanelGlider + CharactersCarousel) / Viewport / Content / musicians.
struct StageScene {
    Engine engine;
    Node* canvas = nullptr;
    Node* content = nullptr;
    std::vector<CharacterBase*> characters;
    std::vector<DragNDropSpot*> spots;

    StageScene() {
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        RegisterUiComponents();
        RegisterPhysicsComponents();
        RegisterRigComponents();
        RegisterScrollerComponents();
        RegisterStageComponents();
        engine.SetScreenSize(1920, 1080);
        engine.Scenes().CreateScene("Bench");
        FieldWriter w;

        Node* cam = Node::Create("Main Camera");
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        engine.BeginBuild();
        canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        Node* location = Node::Create("Location", canvas);
        location->SetAnchorMin({0, 0});
        location->SetAnchorMax({1, 1});
        location->SetSizeDelta({0, 0});
        for (int i = 0; i < SPOTS; ++i) {
            Node* s = Node::Create("Spot" + std::to_string(i), location);
            s->SetLayer(Layers::NameToLayer("DragNDropSpot"));
            s->SetAnchoredPosition({-690.0f + 460.0f * float(i % 4), i < 4 ? -40.0f : 310.0f});
            s->SetSizeDelta({220, 280});
            Node::Create("Anchor", s);
            auto* glow = Node::Create("Glow", s)->AddComponent<Image>();
            glow->SetRaycastTarget(false);
            s->AddComponent<BoxCollider2D>()->SetSize({220, 280});
            auto* spot = s->AddComponent<DragNDropSpot>();
            w.objects["glow"] = glow;
            w.Set(*spot, R"({"_channel":)" + std::to_string(i) + R"(,"_glow":"@glow"})");
            spots.push_back(spot);
        }

        Node* carouselNode = Node::Create("Carousel", canvas);
        carouselNode->SetLayer(Layers::NameToLayer("Carousel"));
        carouselNode->SetAnchoredPosition({0, -390});
        carouselNode->SetSizeDelta({1920, 300});
        carouselNode->AddComponent<BoxCollider2D>()->SetSize({1920, 300});
        Node* viewport = Node::Create("Viewport", carouselNode);
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetSizeDelta({0, 0});
        auto* viewportImage = viewport->AddComponent<Image>();
        content = Node::Create("Content", viewport);
        auto rig = MakeRig();
        std::string characterList, clipList;
        for (int i = 0; i < CHARACTERS; ++i) {
            Node* c = Node::Create("Character" + std::to_string(i), content);
            c->SetLayer(Layers::NameToLayer("Characters"));
            c->SetSizeDelta({200, 250});
            Node* rigNode = Node::Create("Rig", c);
            auto* rr = rigNode->AddComponent<RigRenderer>();
            rr->SetSkeletonData(rig);
            rr->SetAnimation(0, true);
            rr->SetRaycastTarget(false);
            Node::Create("Lock", rigNode)->AddComponent<Image>()->SetRaycastTarget(false);
            auto* audio = c->AddComponent<AudioSource>();
            audio->SetLoop(true);
            audio->SetVolume(0);
            c->AddComponent<BoxCollider2D>()->SetSize({200, 250});
            auto* ch = c->AddComponent<CharacterBase>();
            ch->CharacterType = bs::CharacterType(i % CHARACTER_TYPE_COUNT);
            characters.push_back(ch);
            std::string key = std::to_string(i);
            w.objects["c" + key] = ch;
            w.assets["loop" + key] =
                AudioClip::Create("loop" + key, std::vector<float>(48000 * 2, 0.01f * float(i + 1)), 1, 48000);
            characterList += (i ? ",\"@c" : "\"@c") + key + "\"";
            clipList += (i ? ",\"$loop" : "\"$loop") + key + "\"";
        }
        auto* scroll = carouselNode->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        auto* glider = carouselNode->AddComponent<PanelGlider>();
        glider->isCharactersCarousel = true;
        glider->infinitelyScroll = true;
        glider->sizeControl = PanelGlider::SizeControl::Manual;
        glider->size = {200, 250};
        glider->infiniteScrollingEndSpacing = 0.25f;
        TransitionEffect curve;
        curve.label = "localScale.y";
        curve.function = AnimationCurve({{-1500, 0, 0, 0}, {0, 0.05f, 0, 0}, {1500, 0, 0, 0}});
        glider->transitionEffects = {curve};
        auto* carousel = carouselNode->AddComponent<CharactersCarousel>();
        w.objects["glider"] = glider;
        w.objects["viewport"] = viewportImage;
        w.objects["scroll"] = scroll;
        w.Set(*carousel, R"({"_panelGlider":"@glider","_viewport":"@viewport","_scrollView":"@scroll"})");
        auto* loc = location->AddComponent<Location>();
        w.Set(*loc, "{\"_characters\":[" + characterList + "],\"_audioClips\":[" + clipList + "]}");
        Node::Create("Controller", canvas)->AddComponent<DragNDropController>();
        engine.EndBuild();
        engine.Step(0);
        for (int i = 0; i < 120; ++i) engine.Step(FRAME);  // up to drifting speed, past the first wraps
    }

    Vector2 ScreenOf(const Node* n) const {
        Vector3 p = n->Position();
        return {p.x * 108 + 960, p.y * 108 + 540};
    }
};

// ---- the real scene

// NewYork as the player opens it, past the carousel's entrance, the hand guide sent away by a tap, the
// row drifting.
struct NewYorkStage {
    Engine engine;
    bool loaded = false;

    NewYorkStage() {
        RegisterGameTypes();
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        InstallSceneFiles(engine);
        engine.SetScreenSize(1920, 1080);
        loaded = engine.Scenes().LoadScene("NewYork") && Location::Instance && DragNDropController::Instance;
        Frames(120);
        // A tap in the sky sends the hand guide away; the row drifts from then on.
        engine.SetPointer(true, {960, 1000});
        Frames(1);
        engine.SetPointer(false, {960, 1000});
        Frames(240);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    ~NewYorkStage() { Log::SetStderrEnabled(true); }

    static Vector2 ScreenOf(const Node* n) {
        Vector3 p = n->Position();
        return {p.x * 108 + 960, p.y * 108 + 540};
    }
};

// Runs frames with `step` and reports the allocations per frame.
template <class Step>
void TimeFrames(benchmark::State& state, Step step) {
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        allocations += test::AllocationCounter::During(step);
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(std::max<int64_t>(1, frames));
}

void BM_StageFrame(benchmark::State& state) {
    NewYorkStage s;
    if (!s.loaded) {
        state.SkipWithError("NewYork did not load");
        return;
    }
    s.engine.Service<AudioSystem>().SetPaused(true);
    // The carousel must be drifting, or this measures a stage at rest.
    PanelGlider* glider =
        CharactersCarousel::Instance ? CharactersCarousel::Instance->GetComponent<PanelGlider>() : nullptr;
    Node* content = glider ? glider->Content() : nullptr;
    const float start = content ? content->AnchoredPosition().x : 0;
    TimeFrames(state, [&] { s.engine.Step(FRAME); });
    state.counters["components"] = double(s.engine.LiveComponents().size());
    if (content)
        state.counters["drift_units_per_frame"] =
            double(content->AnchoredPosition().x - start) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_StageFrameWithOfflineMix(benchmark::State& state) {
    NewYorkStage s;
    if (!s.loaded) {
        state.SkipWithError("NewYork did not load");
        return;
    }
    TimeFrames(state, [&] { s.engine.Step(FRAME); });
}
BENCHMARK(BM_StageFrameWithOfflineMix)->Unit(benchmark::kMicrosecond);

// A musician held up and carried around by the pointer while the others wait.
void BM_StageFrameWhileDragging(benchmark::State& state) {
    NewYorkStage s;
    if (!s.loaded) {
        state.SkipWithError("NewYork did not load");
        return;
    }
    s.engine.Service<AudioSystem>().SetPaused(true);
    // The musician nearest the middle of the carousel's row.
    CharacterBase* c = nullptr;
    for (const auto& ref : Location::Instance->Characters())
        if (CharacterBase* candidate = ref.Get())
            if (!c || std::abs(NewYorkStage::ScreenOf(candidate->GetNode()).x - 960) <
                          std::abs(NewYorkStage::ScreenOf(c->GetNode()).x - 960))
                c = candidate;
    if (!c) {
        state.SkipWithError("no musician in the carousel");
        return;
    }
    Vector2 start = NewYorkStage::ScreenOf(c->GetNode());
    s.engine.SetPointer(true, start);
    s.engine.Step(FRAME);
    for (int i = 1; i <= 10; ++i) {
        s.engine.SetPointer(true, start + Vector2{0, 12.0f * float(i)});
        s.engine.Step(FRAME);
    }
    if (DragNDropController::Instance->DraggedCharacter() != c) {
        state.SkipWithError("the musician was not lifted");
        return;
    }
    int frame = 0;
    TimeFrames(state, [&] {
        float t = float(frame++ % 240) / 240.0f;
        s.engine.SetPointer(true, {300 + 1300 * t, 500 + 300 * t});
        s.engine.Step(FRAME);
    });
}
BENCHMARK(BM_StageFrameWhileDragging)->Unit(benchmark::kMicrosecond);

// ---- the stage logic alone, built by hand

void BM_SyntheticStageFrame(benchmark::State& state) {
    StageScene s;
    s.engine.Service<AudioSystem>().SetPaused(true);
    float start = s.content->AnchoredPosition().x;
    TimeFrames(state, [&] { s.engine.Step(FRAME); });
    state.counters["drift_units_per_frame"] =
        double(s.content->AnchoredPosition().x - start) / double(state.iterations());
}
BENCHMARK(BM_SyntheticStageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
