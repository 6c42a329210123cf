// Frame cost of the software rasteriser: a 1280x720 frame of 500 textured, rotated, tinted sprites and 50 text
// labels, about seven screens of overdraw (a real stage frame at 1920x1080 has 40 graphics: bench_stage_load's
// BM_OffscreenStageFrame). The rasteriser draws what no window shows: the frames a headless run captures and
// the pictures of the generated video clips (a window draws through SDL's renderer). Its budget is 10 ms a
// frame on the worker threads (argument 0: one per core, capped); the one-thread runs show what a single core
// does and have no budget. The "of_budget" counter is the measured time as a fraction of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/OffscreenBackend.h"
#include "engine/render/Quads.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextRasterizer.h"

namespace {

using namespace bs;

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr double BUDGET_MS = 10.0;

// A sprite-like texture: a soft-edged disc with a gradient, transparent outside.
Bitmap Sprite(int size, uint32_t seed) {
    Bitmap img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::clamp((r - d) / 2.0f, 0.0f, 1.0f);
            img.SetPixel(x, y, {uint8_t((x * 2 + seed * 40) & 255), uint8_t((y * 2 + seed * 90) & 255),
                                uint8_t((seed * 70) & 255), uint8_t(a * 255)});
        }
    return img;
}

struct Scene {
    OffscreenBackend backend;
    std::unique_ptr<TextRasterizer> text = std::make_unique<TextRasterizer>();
    std::unique_ptr<TextCache> labels;
    std::vector<TextureId> sprites;
    DrawList list;
    int pixelsPerFrame = 0;

    Scene(int quads, int texts, bool textured, bool background, int threads, float minSize = 48, float maxSize = 160)
        : backend(WIDTH, HEIGHT, threads) {
        labels = std::make_unique<TextCache>(backend, *text);
        for (uint32_t i = 0; i < 8; ++i) sprites.push_back(backend.CreateTexture(Sprite(128, i)));
        const TextureId stage = backend.CreateTexture(Sprite(256, 9));
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> unit(0, 1);
        double area = 0;
        if (background) {
            AddRectQuad(list, stage, {0, 0, float(WIDTH), float(HEIGHT)}, Color::White());
            area += double(WIDTH) * HEIGHT;
        }
        for (int i = 0; i < quads; ++i) {
            const float size = minSize + unit(rng) * (maxSize - minSize);
            const Vector2 centre{unit(rng) * WIDTH, unit(rng) * HEIGHT};
            const Color tint = i % 4 == 0 ? Color{1, 0.8f, 0.6f, 0.75f + 0.25f * unit(rng)} : Color::White();
            AddRotatedQuad(list, textured ? sprites[size_t(i) % sprites.size()] : 0, centre, {size, size},
                           unit(rng) * 6.2832f, tint);
            area += double(size) * size;
        }
        for (int i = 0; i < texts; ++i) {
            const CachedText label = labels->Get("Musician " + std::to_string(i), 18 + (i % 5) * 6);
            const Vector2 at{std::floor(unit(rng) * (WIDTH - 200)), std::floor(unit(rng) * (HEIGHT - 40))};
            AddRectQuad(list, label.texture, {at.x, at.y, float(label.width), float(label.height)},
                        {1, 1, 1, 0.9f});
            area += double(label.width) * label.height;
        }
        pixelsPerFrame = int(area);
    }
};

void RunFrames(benchmark::State& state, Scene& scene) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.backend.BeginFrame({0.2f, 0.5f, 0.8f, 1});
        scene.backend.Draw(scene.list);
        benchmark::DoNotOptimize(scene.backend.Target().Data());
        benchmark::ClobberMemory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double ms = seconds * 1e3 / double(state.iterations());
    state.counters["ms_per_frame"] = ms;
    state.counters["of_budget"] = ms / BUDGET_MS;
    state.counters["Mpixels"] = scene.pixelsPerFrame * 1e-6;
    state.counters["threads"] = scene.backend.Threads();
}

// The frame we budget for: 500 textured rotated quads (48..160 px: musicians, props, buttons; about 7 screens of
// overdraw) and 50 text quads.
void BM_Frame500Sprites50Labels(benchmark::State& state) {
    Scene scene(500, 50, true, false, int(state.range(0)));
    RunFrames(state, scene);
}
// Argument: threads (0 = one per core, capped).
BENCHMARK(BM_Frame500Sprites50Labels)->Arg(1)->Arg(0)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// The same count with smaller sprites (24..96 px: notes, icons, carousel thumbnails), about 2.5 screens of overdraw.
void BM_Frame500SmallSprites50Labels(benchmark::State& state) {
    Scene scene(500, 50, true, false, int(state.range(0)), 24, 96);
    RunFrames(state, scene);
}
BENCHMARK(BM_Frame500SmallSprites50Labels)->Arg(1)->Arg(0)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// The large-sprite frame over a full-screen textured stage, as a real scene has one.
void BM_FrameWithBackground(benchmark::State& state) {
    Scene scene(500, 50, true, true, int(state.range(0)));
    RunFrames(state, scene);
}
BENCHMARK(BM_FrameWithBackground)->Arg(1)->Arg(0)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// Flat-colour quads only: the untextured path.
void BM_Frame500FlatQuads(benchmark::State& state) {
    Scene scene(500, 0, false, false, int(state.range(0)));
    RunFrames(state, scene);
}
BENCHMARK(BM_Frame500FlatQuads)->Arg(1)->Arg(0)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

// Filling the DrawList itself, which the scene walker does every frame.
void BM_BuildDrawList550Quads(benchmark::State& state) {
    DrawList list;
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> unit(0, 1);
    for (auto _ : state) {
        list.Clear();
        for (int i = 0; i < 550; ++i)
            AddRotatedQuad(list, TextureId(1 + i % 8), {unit(rng) * WIDTH, unit(rng) * HEIGHT}, {64, 64},
                           unit(rng) * 6.28f, Color::White());
        benchmark::DoNotOptimize(list.vertices.data());
    }
}
BENCHMARK(BM_BuildDrawList550Quads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
