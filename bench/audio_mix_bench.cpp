// Mixing cost of our mixer against SDL_mixer on the same 32 looping, panned stereo clips, plus
// pitched mixing and clip decoding. Figures are "core": seconds of CPU per second of audio.
//
// SDL_mixer has no public call that mixes into a caller's buffer, so both mixers are also measured
// the same way through SDL: the "disk" audio driver writing to /dev/null with no delay between
// callbacks, so the audio thread mixes 512-frame blocks as fast as it can. The cost is the CPU time
// of the audio thread while it makes one second of audio (the process's CPU time less the waiting
// main thread's), so a busy machine that preempts the audio thread does not inflate it; the reported
// time of the *Device* benchmarks is that CPU time. The /0 runs (no voices) measure SDL's own device
// loop; subtract them to compare the mixing itself. Our mixer is also timed calling Render directly.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/PanLaw.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavWriter.h"

namespace {

using namespace bs;

constexpr int VOICES = 32;
constexpr int BLOCK = 512;
constexpr int RATE = 48000;

// 32 distinct stereo loops (2 to 3.5 s), quiet enough that their sum never reaches the limiter or
// SDL_mixer's clipping, so both do plain mixing work.
const std::vector<ClipPtr>& Clips() {
    static const std::vector<ClipPtr> clips = [] {
        std::vector<ClipPtr> out;
        for (int v = 0; v < VOICES; ++v) {
            const int frames = RATE * 2 + v * 2250;
            std::vector<float> s(static_cast<size_t>(frames) * 2);
            const double f = 110.0 * std::pow(2.0, v / 12.0);
            for (int i = 0; i < frames; ++i) {
                const double t = static_cast<double>(i) / RATE;
                s[2 * static_cast<size_t>(i)] = static_cast<float>(0.02 * std::sin(2 * std::numbers::pi * f * t));
                s[2 * static_cast<size_t>(i) + 1] =
                    static_cast<float>(0.02 * std::sin(2 * std::numbers::pi * f * 1.5 * t));
            }
            out.push_back(AudioClip::Create("loop" + std::to_string(v), std::move(s), 2, RATE));
        }
        return out;
    }();
    return clips;
}

float PanOf(int v) { return -0.9f + 1.8f * static_cast<float>(v) / (VOICES - 1); }
float PitchOf(int v) { return 0.75f + 0.5f * static_cast<float>(v) / (VOICES - 1) + 0.001f; }  // never exactly 1

std::unique_ptr<Mixer> StartedMixer(bool pitched, int voices = VOICES) {
    auto mixer = std::make_unique<Mixer>();
    for (int v = 0; v < voices; ++v)
        mixer->Play(Clips()[static_cast<size_t>(v)],
                    {.loop = true, .pan = PanOf(v), .pitch = pitched ? PitchOf(v) : 1.0f});
    mixer->EndFrame();
    return mixer;
}

void SetCoreCounter(benchmark::State& state, double audioSecondsPerIteration) {
    state.counters["core"] = benchmark::Counter(static_cast<double>(state.iterations()) * audioSecondsPerIteration,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- direct rendering

void BM_Ours_Render32Panned(benchmark::State& state) {
    auto mixer = StartedMixer(false);
    std::vector<float> out(BLOCK * 2);
    for (auto _ : state) {
        mixer->Render(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
    }
    SetCoreCounter(state, static_cast<double>(BLOCK) / RATE);
}
BENCHMARK(BM_Ours_Render32Panned);

void BM_Ours_Render32PannedPitched(benchmark::State& state) {
    auto mixer = StartedMixer(true);
    std::vector<float> out(BLOCK * 2);
    for (auto _ : state) {
        mixer->Render(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
    }
    SetCoreCounter(state, static_cast<double>(BLOCK) / RATE);
}
BENCHMARK(BM_Ours_Render32PannedPitched);

// The game's usual case: 19 band loops running, most of them silent (not on a stage spot).
void BM_Ours_Band19Loops8Audible(benchmark::State& state) {
    auto mixer = std::make_unique<Mixer>();
    for (int v = 0; v < 19; ++v)
        mixer->Play(Clips()[static_cast<size_t>(v)], {.loop = true, .volume = v < 8 ? 1.0f : 0.0f, .pan = PanOf(v)});
    mixer->EndFrame();
    std::vector<float> out(BLOCK * 2);
    for (auto _ : state) {
        mixer->Render(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
    }
    SetCoreCounter(state, static_cast<double>(BLOCK) / RATE);
}
BENCHMARK(BM_Ours_Band19Loops8Audible);

// ---- both through SDL's disk driver

void UseDiskDriver() {
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);  // it warns on every open
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
}

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Waits (politely) until `frames()` has advanced by one second of audio and returns the CPU time the
// process's other threads (the audio thread) spent meanwhile.
template <class Frames>
double WaitOneSecondOfAudio(Frames frames) {
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), self = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const uint64_t target = frames() + RATE;
    while (frames() < target) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - self);
}

// Times each iteration (one second of audio) by the audio thread's CPU time; "core" is that time per
// second of audio.
template <class Frames>
void TimeAudioThread(benchmark::State& state, Frames frames) {
    double cpu = 0;
    for (auto _ : state) {
        const double seconds = WaitOneSecondOfAudio(frames);
        state.SetIterationTime(seconds);
        cpu += seconds;
    }
    state.counters["core"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

std::atomic<uint64_t> g_sdlMixerFrames{0};
void CountFrames(void*, Uint8*, int bytes) {
    g_sdlMixerFrames.fetch_add(static_cast<uint64_t>(bytes) / 8, std::memory_order_relaxed);
}

// range(0): voices playing (0 measures SDL's device loop alone).
void BM_SdlMixer_DevicePanned(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    UseDiskDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudioDevice(RATE, AUDIO_F32SYS, 2, BLOCK, nullptr, 0) != 0) {
        state.SkipWithError(Mix_GetError());
        return;
    }
    Mix_AllocateChannels(VOICES);
    std::vector<Mix_Chunk*> chunks;
    std::vector<std::vector<float>> floats;
    for (int v = 0; v < voices; ++v) floats.push_back(Clips()[static_cast<size_t>(v)]->Floats());
    for (int v = 0; v < voices; ++v) {
        // The same samples our mixer reads, given in the device format: no conversion while mixing.
        std::vector<float>& samples = floats[static_cast<size_t>(v)];
        Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()),
                                         static_cast<Uint32>(samples.size() * sizeof(float)));
        chunks.push_back(c);
        const PanGains g = StereoPanGains(PanOf(v));
        Mix_SetPanning(v, static_cast<Uint8>(std::lround(g.left * 255)),
                       static_cast<Uint8>(std::lround(g.right * 255)));
    }
    Mix_SetPostMix(&CountFrames, nullptr);
    Mix_Pause(-1);
    for (int v = 0; v < voices; ++v) Mix_PlayChannel(v, chunks[static_cast<size_t>(v)], -1);
    Mix_Resume(-1);
    TimeAudioThread(state, [] { return g_sdlMixerFrames.load(std::memory_order_relaxed); });
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK(BM_SdlMixer_DevicePanned)->Arg(0)->Arg(VOICES)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

void OursThroughDevice(benchmark::State& state, bool pitched) {
    UseDiskDriver();
    auto mixer = StartedMixer(pitched, static_cast<int>(state.range(0)));
    AudioDevice device;
    if (!device.Open(*mixer, "disk", BLOCK)) {
        state.SkipWithError(device.Error().c_str());
        return;
    }
    TimeAudioThread(state, [&] { return mixer->RenderedFrames(); });
    device.Close();
}

void BM_Ours_DevicePanned(benchmark::State& state) { OursThroughDevice(state, false); }
BENCHMARK(BM_Ours_DevicePanned)->Arg(0)->Arg(VOICES)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_Ours_DevicePannedPitched(benchmark::State& state) { OursThroughDevice(state, true); }
BENCHMARK(BM_Ours_DevicePannedPitched)->Arg(VOICES)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

// ---- decoding (4 s of stereo at 48 kHz)

std::vector<uint8_t> ChordWav() {
    std::vector<float> s(static_cast<size_t>(RATE) * 4 * 2);
    for (size_t i = 0; i < s.size() / 2; ++i) {
        const double t = static_cast<double>(i) / RATE;
        s[2 * i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 261.63 * t));
        s[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 392.0 * t));
    }
    return EncodeWav(s, 2, RATE, WavSampleFormat::Pcm16);
}

void BM_DecodeWav16Stereo4s(benchmark::State& state) {
    const std::vector<uint8_t> bytes = ChordWav();
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWav(bytes, "chord.wav"));
    SetCoreCounter(state, 4.0);
}
BENCHMARK(BM_DecodeWav16Stereo4s)->Unit(benchmark::kMillisecond);

void BM_DecodeWav16Stereo4sResampledFrom44k(benchmark::State& state) {
    std::vector<float> s(static_cast<size_t>(44100) * 4 * 2, 0.25f);
    const std::vector<uint8_t> bytes = EncodeWav(s, 2, 44100, WavSampleFormat::Pcm16);
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWav(bytes, "chord44.wav"));
    SetCoreCounter(state, 4.0);
}
BENCHMARK(BM_DecodeWav16Stereo4sResampledFrom44k)->Unit(benchmark::kMillisecond);

// One frame more: 176401 and 192001 frames share no step, so the converter's lead-in (the clip's
// tail, converted before its head so the loop has no seam) is a whole period: the worst case.
void BM_DecodeWav16Stereo4sResampledFrom44kAwkwardLength(benchmark::State& state) {
    std::vector<float> s((static_cast<size_t>(44100) * 4 + 1) * 2, 0.25f);
    const std::vector<uint8_t> bytes = EncodeWav(s, 2, 44100, WavSampleFormat::Pcm16);
    for (auto _ : state) benchmark::DoNotOptimize(DecodeWav(bytes, "chord44.wav"));
    SetCoreCounter(state, 4.0);
}
BENCHMARK(BM_DecodeWav16Stereo4sResampledFrom44kAwkwardLength)->Unit(benchmark::kMillisecond);

void BM_DecodeOggStereo4s(benchmark::State& state) {
    std::ifstream in(std::string(BS_SOURCE_DIR) + "/tests/engine/audio/data/chord_stereo_48k.ogg", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        state.SkipWithError("missing chord_stereo_48k.ogg");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(DecodeOgg(bytes, "chord.ogg"));
    SetCoreCounter(state, 4.0);
}
BENCHMARK(BM_DecodeOggStereo4s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
