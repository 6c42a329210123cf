// Cost of the build-time media generators: one musician's loop, one note clip, one painted background.
// The whole set must build in about 20 s on two cores; these show where that time goes.
#include <benchmark/benchmark.h>

#include "engine/content/Song.h"
#include "tools/audio/Instrument.h"
#include "tools/audio/Score.h"
#include "tools/sprites/Sprites.h"

namespace {

void RenderLoop(benchmark::State& state) {
    const int type = int(state.range(0));
    const auto part = bs::audio::BuildPart(type);
    const auto instrument = bs::audio::MakeInstrument(type);
    std::vector<bs::audio::PlayedNote> notes;
    for (const auto& n : part.notes)
        notes.push_back({n.beat * bs::song::SECONDS_PER_BEAT, n.beats * bs::song::SECONDS_PER_BEAT, n.pitch, n.velocity, n.tag});
    for (auto _ : state) {
        std::vector<float> loop(size_t(bs::song::LOOP_FRAMES), 0.0f);
        instrument->RenderLoop(notes, loop, 1);
        benchmark::DoNotOptimize(loop.data());
    }
    state.SetLabel(std::to_string(part.notes.size()) + " notes");
}
// The grand piano (most partials), the singer (formants), the harp (plucked strings), the drums.
BENCHMARK(RenderLoop)->Arg(14)->Arg(5)->Arg(7)->Arg(13)->Unit(benchmark::kMillisecond);

void RenderNoteClip(benchmark::State& state) {
    const auto instrument = bs::audio::MakeInstrument(int(state.range(0)));
    for (auto _ : state) {
        auto clip = instrument->RenderNote({0, 0.6, 60, 0.85f, 0}, 1);
        benchmark::DoNotOptimize(clip.data());
    }
}
BENCHMARK(RenderNoteClip)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);

void PaintBackground(benchmark::State& state) {
    void (*paint[])(bs::sprites::Canvas&) = {bs::sprites::PaintNewYork, bs::sprites::PaintLava, bs::sprites::PaintSea,
                                             bs::sprites::PaintChristmas};
    for (auto _ : state) {
        bs::sprites::Canvas canvas(1920, 1080);
        paint[state.range(0)](canvas);
        benchmark::DoNotOptimize(canvas.PixelAt(960, 540));
    }
}
BENCHMARK(PaintBackground)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
