// Reading what the generators wrote, as the tools and the tests read it back: a tap melody as JSON
// and as MIDI, and one musician's 8 s loop as WAV. The files are the generated ones in the build tree.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/Melody.h"
#include "engine/content/Midi.h"
#include "engine/content/WavFile.h"

namespace {

const std::string ASSETS = BS_BUILD_ASSETS_DIR;

void BM_ReadMelodyJson(benchmark::State& state) {
    const std::string path = ASSETS + "/melodies/MamaPiano.json";
    for (auto _ : state) benchmark::DoNotOptimize(bs::content::ReadMelodyJson(path));
}
BENCHMARK(BM_ReadMelodyJson)->Unit(benchmark::kMicrosecond);

void BM_ReadMelodyMidi(benchmark::State& state) {
    const std::string path = ASSETS + "/melodies/MamaPiano.mid";
    for (auto _ : state) benchmark::DoNotOptimize(bs::content::ReadMidi(path));
}
BENCHMARK(BM_ReadMelodyMidi)->Unit(benchmark::kMicrosecond);

void BM_ReadLoopWav(benchmark::State& state) {
    const std::string path = ASSETS + "/audio/loops/MamaPiano.wav";
    for (auto _ : state) benchmark::DoNotOptimize(bs::content::ReadWav(path));
}
BENCHMARK(BM_ReadLoopWav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
