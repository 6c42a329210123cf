// The mini-games at their busiest, on the real stage scenes: the bubbles game on Lava with 200
// bubbles bouncing (one whole frame with its physics step; budget 0.5 ms), and the notes game on
// NewYork with 300 notes scrolling (the game's own frame work: the root's scroll and every note's
// check; budget 20 us). Both count heap allocations per frame once warm (target 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/RawBox2DCopy.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/io/Resources.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/minigames/FirstMiniGame.h"
#include "game/minigames/MiniGameBubble.h"
#include "game/minigames/MiniGameNote.h"
#include "game/minigames/SecondMiniGame.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/Location.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace {

using namespace bs;

constexpr float PIXELS_PER_WORLD = 108;

// A stage scene with its game opened by a musician dropped on the marked spot, as a child does it.
struct OpenGame {
    Engine engine;
    MiniGameBase* game = nullptr;
    Vector2 pointer{};
    bool held = false;

    explicit OpenGame(const char* stage) {
        RegisterGameTypes();
        Log::SetStderrEnabled(false);
        InstallEngineServices(engine);
        InstallSceneFiles(engine);
        engine.SetScreenSize(1920, 1080);
        if (!engine.Scenes().LoadScene(stage)) return;
        Frames(120);
        DragNDropSpot* target = nullptr;
        for (DragNDropSpot* s : DragNDropSpot::Spots)
            if (s->TriggersMiniGame()) target = s;
        CharacterBase* musician = nullptr;
        for (const auto& c : Location::Instance->Characters())
            if (c && c->CharacterType == CharacterType::Trambon) musician = c.Get();
        if (!target || !musician) return;
        Vector2 start = Screen(musician->GetNode()->Position());
        Press(start);
        for (int i = 1; i <= 10; ++i) Move(start + Vector2{0, 12.0f * float(i)});
        Vector2 to = Screen(target->GetNode()->Position());
        Move(to);
        Release();
        Frames(40);
        game = MiniGameBase::Instance && MiniGameBase::Instance->IsActive ? MiniGameBase::Instance : nullptr;
    }
    ~OpenGame() { Log::SetStderrEnabled(true); }

    // The open game as its own type, or null with the benchmark skipped saying which game did not open.
    template <class Game>
    Game* As(benchmark::State& state, const char* what) {
        auto* g = dynamic_cast<Game*>(game);
        if (!g) state.SkipWithError((std::string(what) + " did not open").c_str());
        return g;
    }

    static Vector2 Screen(Vector3 w) { return {w.x * PIXELS_PER_WORLD + 960, w.y * PIXELS_PER_WORLD + 540}; }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            engine.SetPointer(held, pointer);
            engine.Step(dt);
        }
    }
    void Press(Vector2 p) {
        pointer = p;
        held = true;
        Frames(1);
    }
    void Move(Vector2 p) {
        pointer = p;
        Frames(1);
    }
    void Release() {
        held = false;
        Frames(1);
    }
};

int CountBubbles(Node* root) {
    int n = 0;
    for (size_t i = 0; i < root->ChildCount(); ++i) n += !root->Child(i)->IsDestroyPending();
    return n;
}

// Bubbles made as a press on empty panel makes them (a copy of the template under the game's root at
// a point of the panel, given the opener's notes) until `count` are out; popped ones are replaced.
// Full-size bubbles cannot all fit on the panel (200 of them would cover it two and a half times over),
// so the main case makes them 35 % as wide: 200 of them cover half of it and still meet all the time.
void TopUpBubbles(SecondMiniGame& game, Node* root, int count, Random& random, float size) {
    static TemplatePtr tpl = Resources::LoadTemplate("templates/MiniGameBubble.json");
    const auto& clips = game.CurrentInstrData()->NotesTracks;
    while (CountBubbles(root) < count) {
        Node* b = bs::Instantiate(*tpl, root);
        b->SetSizeDelta(b->SizeDelta() * size);
        auto* box = b->GetComponent<BoxCollider2D>();
        box->SetSize(box->Size() * size);
        b->SetPosition({random.Range(-5.0f, 5.0f), random.Range(-3.0f, 3.0f), b->Position().z});
        b->GetComponent<MiniGameBubble>()->Init(clips, CharacterType::Trambon);
    }
}

void BM_BubblesFrame200(benchmark::State& state) {
    OpenGame g("Lava");
    auto* bubbles = g.As<SecondMiniGame>(state, "the bubbles game");
    if (!bubbles) return;
    Node* root = bubbles->SoundsRoot();
    Random random(7);
    // Warm: the tween and sound pools, the contacts, the destroy queues at their busiest.
    for (int i = 0; i < 600; ++i) {
        TopUpBubbles(*bubbles, root, int(state.range(0)), random, float(state.range(1)) / 100);
        g.Frames(1, 0.02f);
    }
    long allocations = 0;
    int64_t frames = 0, alive = 0;
    for (auto _ : state) {
        // One frame of 0.02 s: exactly one physics step in it.
        g.engine.SetPointer(false, g.pointer);
        allocations += bs::test::AllocationCounter::During([&] { g.engine.Step(0.02f); });
        ++frames;
        state.PauseTiming();
        alive += CountBubbles(root);
        TopUpBubbles(*bubbles, root, int(state.range(0)), random, float(state.range(1)) / 100);
        state.ResumeTiming();
    }
    state.counters["bubbles"] = double(alive) / double(frames);
    state.counters["allocs/frame"] = double(allocations) / double(frames);
}
// The physics step alone, with the same 200 bubbles (collision handlers included).
void BM_BubblesPhysicsStep200(benchmark::State& state) {
    OpenGame g("Lava");
    auto* bubbles = g.As<SecondMiniGame>(state, "the bubbles game");
    if (!bubbles) return;
    Node* root = bubbles->SoundsRoot();
    Random random(7);
    TopUpBubbles(*bubbles, root, int(state.range(0)), random, float(state.range(1)) / 100);
    g.Frames(30, 0.02f);
    for (auto _ : state) {
        PhysicsWorld::Get().FixedStep(0.02f);
        state.PauseTiming();
        g.Frames(1, 0.001f);
        TopUpBubbles(*bubbles, root, int(state.range(0)), random, float(state.range(1)) / 100);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BubblesPhysicsStep200)->Args({200, 35})->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_BubblesFrame200)->Args({200, 35})->Args({200, 100})->Unit(benchmark::kMicrosecond);

// The game's whole frame (as BM_BubblesFrame200) beside plain Box2D stepping a copy of exactly the
// game's bodies (the bubbles, the panel's walls, everything else in the world, with the same settings),
// both from the same state, in the same iterations. "ratio" is the game's frame over the plain step.
void BM_BubblesFrameVsRawBox2D(benchmark::State& state) {
    OpenGame g("Lava");
    auto* bubbles = g.As<SecondMiniGame>(state, "the bubbles game");
    if (!bubbles) return;
    Node* root = bubbles->SoundsRoot();
    Random random(7);
    for (int i = 0; i < 600; ++i) {
        TopUpBubbles(*bubbles, root, int(state.range(0)), random, float(state.range(1)) / 100);
        g.Frames(1, 0.02f);
    }
    const b2World& solver = PhysicsWorld::Get().Solver();
    bench::RawBox2DCopy raw(solver);
    raw.Step(0.02f);  // its contacts made, as the game's are
    // A second copy left to itself after the same start: no bubble's game logic ever touches it.
    bench::RawBox2DCopy alone(solver);
    alone.Step(0.02f);
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0, rawSeconds = 0, aloneSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        raw.Follow(solver);
        state.ResumeTiming();
        // The plain step first, from the state the game's frame then starts from.
        const auto t0 = Clock::now();
        raw.Step(0.02f);
        const auto t1 = Clock::now();
        g.engine.SetPointer(false, g.pointer);
        g.engine.Step(0.02f);
        const auto t2 = Clock::now();
        alone.Step(0.02f);
        const auto t3 = Clock::now();
        rawSeconds += std::chrono::duration<double>(t1 - t0).count();
        gameSeconds += std::chrono::duration<double>(t2 - t1).count();
        aloneSeconds += std::chrono::duration<double>(t3 - t2).count();
        ++frames;
        state.PauseTiming();
        TopUpBubbles(*bubbles, root, int(state.range(0)), random, float(state.range(1)) / 100);
        state.ResumeTiming();
    }
    state.counters["game_us"] = gameSeconds * 1e6 / double(frames);
    state.counters["box2d_us"] = rawSeconds * 1e6 / double(frames);
    state.counters["ratio"] = gameSeconds / rawSeconds;
    state.counters["box2d_alone_us"] = aloneSeconds * 1e6 / double(frames);
    state.counters["alone_contacts"] = alone.Contacts();
    state.counters["bodies"] = raw.Bodies();
    state.counters["contacts"] = raw.Contacts();
    state.counters["game_contacts"] = solver.GetContactCount();
    state.counters["replaced/frame"] = double(raw.Replaced()) / double(frames);
    state.counters["made_or_removed/frame"] = double(raw.Changed()) / double(frames);
}
BENCHMARK(BM_BubblesFrameVsRawBox2D)->Args({200, 35})->Args({200, 100})->Unit(benchmark::kMicrosecond);

// The melody's notes plus copies of the note template up to 300, stacked from `baseY` up, high above
// the line.
void FillNotesTo300(Node* root, float baseY) {
    auto tpl = Resources::LoadTemplate("templates/MiniGameNote.json");
    while (root->ChildCount() < 300) {
        Node* n = bs::Instantiate(*tpl, root);
        n->SetAnchoredPosition3D(
            {float(root->ChildCount() % 20) * 30 - 320, baseY + float(root->ChildCount()) * 40, 0});
        n->SetLocalScale({0.95f, 0.75f, 0});
    }
}

void BM_NotesGameFrame300(benchmark::State& state) {
    OpenGame g("NewYork");
    auto* notes = g.As<FirstMiniGame>(state, "the notes game");
    if (!notes) return;
    Node* root = notes->NotesRoot();
    FillNotesTo300(root, 2000);
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Vector2 p = root->Child(i)->AnchoredPosition();
        root->Child(i)->SetAnchoredPosition({p.x, p.y + 2000});
    }
    std::vector<MiniGameNote*> all;
    root->GetComponentsInChildren<MiniGameNote>(all);
    notes->Continue();
    g.Frames(5);
    const float startY = root->AnchoredPosition().y;
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The game's frame as the engine runs it: the game's Update (the scroll), then each note's.
        allocations += bs::test::AllocationCounter::During([&] {
            notes->Update();
            for (MiniGameNote* n : all) n->Update();
        });
        ++frames;
        if (root->AnchoredPosition().y < startY - 1500) {
            state.PauseTiming();
            root->SetAnchoredPosition({0, startY});
            state.ResumeTiming();
        }
    }
    state.counters["notes"] = double(all.size());
    state.counters["allocs/frame"] = double(allocations) / double(frames);
    state.counters["scrolling"] = notes->IsMoving() ? 1 : 0;
}
BENCHMARK(BM_NotesGameFrame300)->Unit(benchmark::kMicrosecond);

// The same NewYork scene's whole update-only frame around it (the stage, the carousel, 300 notes).
void BM_NotesStageFrame300(benchmark::State& state) {
    OpenGame g("NewYork");
    auto* notes = g.As<FirstMiniGame>(state, "the notes game");
    if (!notes) return;
    Node* root = notes->NotesRoot();
    FillNotesTo300(root, 4000);
    g.Frames(5);
    const float startY = root->AnchoredPosition().y;
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        g.engine.SetPointer(false, g.pointer);
        allocations += bs::test::AllocationCounter::During([&] { g.engine.Step(1.0f / 60); });
        ++frames;
        if (root->AnchoredPosition().y < startY - 1500) {
            state.PauseTiming();
            root->SetAnchoredPosition({0, startY});
            state.ResumeTiming();
        }
    }
    state.counters["allocs/frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_NotesStageFrame300)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
