// Rigs: a stage frame's worth of musicians (all 19, playing) posed and tessellated, sampling alone,
// and loading every generated rig file. The frame counts heap allocations to show that the steady
// per-frame path makes none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "engine/rig/RigAnimationState.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigPose.h"
#include "engine/rig/RigTessellator.h"

// The counting operator new below pairs malloc with free; GCC cannot see that through the
// replacement and warns at every delete in the file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace bs;
namespace fs = std::filesystem;

const char* const NAMES[] = {"Trambon",      "Elektrogitara", "GreenShaiker", "Kontrabas",       "QuibKsilofon",
                             "OperniyPevec", "Pianino",       "PinkArfa",     "RedAkkordeon",    "SaladUkulele",
                             "SvistChechyotka", "Tuba",       "BlupBasGitara", "DrummerBoy",     "MamaPiano",
                             "Skripka",      "Truba",         "Valtorna",     "YellowKlarnet",   "Loading"};

fs::path RigsDir() {
    const char* dir = std::getenv("BS_ASSETS_DIR");
    return fs::path(dir && *dir ? dir : BS_BUILD_DIR "/assets") / "rigs";
}

std::vector<RigDataPtr> LoadAll(benchmark::State& state) {
    std::vector<RigDataPtr> rigs;
    for (const char* name : NAMES) {
        RigLoadResult r = LoadRigFile(RigsDir() / (std::string(name) + ".json"));
        if (!r) {
            state.SkipWithError(r.error().message.c_str());
            return {};
        }
        rigs.push_back(*r);
    }
    rigs.pop_back();  // the loading note is not on stage
    return rigs;
}

struct Musician {
    RigAnimationState track;
    RigPose pose;
};

void BM_StageFrame(benchmark::State& state) {
    std::vector<RigDataPtr> rigs = LoadAll(state);
    if (rigs.empty()) return;
    std::vector<Musician> band(rigs.size());
    for (size_t i = 0; i < rigs.size(); ++i) {
        band[i].track.SetData(rigs[i]);
        band[i].track.SetAnimation(1, true);
        band[i].pose.SetData(rigs[i]);
    }
    DrawList list;
    RigDrawParams params;
    auto frame = [&] {
        list.Clear();
        for (size_t i = 0; i < band.size(); ++i) {
            band[i].track.Update(1.0f / 60);
            band[i].track.Apply(band[i].pose);
            params.rigToPixels = {0.8f, 0, 0, -0.8f, 100 + 90 * float(i), 600};
            TessellateRig(band[i].pose, params, list);
        }
    };
    frame();  // the draw list grows to its size once
    size_t before = g_allocations.load();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["allocs/frame"] = double(g_allocations.load() - before) / double(state.iterations());
    state.counters["vertices"] = double(list.vertices.size());
    state.counters["triangles"] = double(list.indices.size() / 3);
    // Time per frame over a 60 Hz frame's 16.7 ms.
    state.counters["frame_share"] =
        benchmark::Counter(double(state.iterations()) / 60, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

void BM_SampleOnly(benchmark::State& state) {
    std::vector<RigDataPtr> rigs = LoadAll(state);
    if (rigs.empty()) return;
    std::vector<RigPose> poses;
    for (auto& r : rigs) poses.emplace_back(r);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < rigs.size(); ++i) poses[i].Sample(rigs[i]->Animations()[1], t, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(rigs.size()));
}
BENCHMARK(BM_SampleOnly)->Unit(benchmark::kMicrosecond);

void BM_LoadAllRigs(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<RigDataPtr> rigs = LoadAll(state);
        benchmark::DoNotOptimize(rigs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(NAMES)));
}
BENCHMARK(BM_LoadAllRigs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
