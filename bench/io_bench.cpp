// Scene loading costs: reading and checking a scene file (the loading thread's share), building it
// (the main thread's share, against a 60 Hz frame of 16.7 ms), and copying a template.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/FileSceneSource.h"
#include "engine/io/Resources.h"
#include "engine/math/Color.h"

namespace {

using namespace bs;

// Has one field for each kind of value the stage file sets: whole number, float, colour, vector,
// node reference and component reference, so loading goes through each of those conversions.
class Spot : public Component {
public:
    int _index = 0;
    float _scale = 1;
    Color _tint{};
    Vector2 _offset{};
    Ref<Node> _anchor;
    Ref<Spot> _next;
};

// A stage of `spots` nodes, each with a child and a Spot that references its neighbour and a template copy.
std::string StageScene(int spots) {
    std::string nodes;
    for (int i = 0; i < spots; ++i) {
        if (i) nodes += ",";
        // The modulo closes the ring, so each reference has a target: with 50 spots, spot 49
        // points at "@s0:Spot". A single spot points at itself.
        std::string next = "@s" + std::to_string((i + 1) % spots) + ":Spot";
        // For i = 3 this writes id "s3", position [30, 0] and the anchor path "Stage/Spot3/Mark".
        // The id must keep the form used in `next`, or the neighbour references find nothing.
        nodes += R"({"name": "Spot)" + std::to_string(i) + R"(", "id": "s)" + std::to_string(i) +
                 R"(", "anchoredPosition": [)" + std::to_string(i * 10) + R"(, 0], "components": [{"type": "Spot",
                 "_index": )" + std::to_string(i) + R"(, "_scale": 1.5, "_tint": "#ff8800", "_offset": [1, 2],
                 "_anchor": "Stage/Spot)" + std::to_string(i) + R"(/Mark", "_next": ")" + next + R"("}],
                 "children": [{"name": "Mark"}, {"template": "templates/Musician.json", "set": {"Spot._index": )" +
                 std::to_string(i) + "}}]}";
    }
    return R"({"scene": "Stage", "nodes": [{"name": "Stage", "children": [)" + nodes + "]}]}";
}

// The anchor path starts at the template's own root, not at the stage.
const char* MUSICIAN = R"({"nodes": [{"name": "Musician", "components": [{"type": "Spot", "_anchor": "Musician/Body"}],
    "children": [{"name": "Body", "children": [{"name": "Head"}, {"name": "Arm"}, {"name": "Arm"}]}]}]})";

// Owns the temporary folder the benchmarks load from, so it must outlive every load. The
// benchmarks declare it first, which makes it the last to be destroyed.
struct Assets {
    std::string root;
    explicit Assets(int spots) {
        std::string pattern = "/tmp/bs-io-bench-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable buffer.
        root = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root + "/scenes");
        std::filesystem::create_directories(root + "/templates");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(root + "/scenes/Stage.json") << StageScene(spots);
        std::ofstream(root + "/templates/Musician.json") << MUSICIAN;
        Resources::SetRoots({root});
        // These names must match the keys written by StageScene and MUSICIAN.
        ComponentRegistry::Register<Spot>("Spot", [](auto& t) {
            t.Field("_index", &Spot::_index)
                .Field("_scale", &Spot::_scale)
                .Field("_tint", &Spot::_tint)
                .Field("_offset", &Spot::_offset)
                .Field("_anchor", &Spot::_anchor)
                .Field("_next", &Spot::_next);
        });
    }
    ~Assets() {
        Resources::UseDefaultRoots();
        std::filesystem::remove_all(root);
    }
};

void BM_PrepareScene(benchmark::State& state) {
    Assets assets(int(state.range(0)));
    Engine engine;
    FileSceneSource source;
    for (auto _ : state) {
        Resources::ClearCache();  // the template is read again, as on a first load
        auto prepared = source.Prepare("Stage");
        benchmark::DoNotOptimize(prepared);
    }
    // Counts spots, not nodes: the rate is spots per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrepareScene)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_BuildScene(benchmark::State& state) {
    Assets assets(int(state.range(0)));
    LogCapture quiet;
    Engine engine;
    FileSceneSource source;
    // Prepared once outside the loop, so file reading stays out of the timing and every iteration
    // builds from the same data.
    auto prepared = source.Prepare("Stage");
    for (auto _ : state) {
        // Creating the scene is inside the timed part.
        engine.Scenes().CreateScene("Stage");
        if (!source.Build(*prepared, *engine.Scenes().ActiveScene())) state.SkipWithError("the scene did not build");
        state.PauseTiming();
        engine.Scenes().CreateScene("Empty");  // tearing down is not part of the build
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildScene)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    // One spot is enough, as only the template file is used here.
    Assets assets(1);
    Engine engine;
    Node* parent = Node::Create("Notes");
    TemplatePtr musician = Resources::LoadTemplate("Musician");
    for (auto _ : state) {
        Node* copy = Instantiate(*musician, parent);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        // Removed at once, so copies don't pile up under the parent; no engine step runs in this
        // loop.
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateTemplate);

}  // namespace

BENCHMARK_MAIN();
