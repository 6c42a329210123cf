// The video player's cost on the frame thread while the 720p intro clip plays (looping): one whole
// engine frame with the player, its target image and nothing else, paced at 60 frames a second of
// wall time so the worker decodes in real time as in the player. Budget: 0.3 ms per frame. Drawing
// (the texture upload) belongs to the renderer and is not in the figure; the sound is mixed on the
// sound card's thread in the player, so the offline mix is paused here.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

namespace {

using namespace bs;
using Clock = std::chrono::steady_clock;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr float FRAME = 1.0f / 60;
const std::string INTRO = std::string(BS_BUILD_DIR) + "/assets/video/Intro.mp4";

// With `playing` false the same scene runs without the clip: the engine's own share of the frame.
void RunFrames(benchmark::State& state, bool playing) {
    Log::SetStderrEnabled(false);
    Engine engine;
    InstallEngineServices(engine);
    engine.Scenes().CreateScene("Video");
    engine.Service<AudioSystem>().SetPaused(true);
    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    cameraNode->AddComponent<Camera>();
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* screen = Node::Create("Screen", canvas);
    screen->SetAnchorMin({0, 0});
    screen->SetAnchorMax({1, 1});
    auto* image = screen->AddComponent<Image>();
    auto* player = screen->AddComponent<VideoPlayer>();
    player->SetPlayOnAwake(false);
    player->SetSource(VideoSource::Url);
    player->SetUrl(INTRO);
    player->SetLooping(true);
    player->SetTargetImage(image);
    if (playing) player->Play();
    Clock::time_point tick = Clock::now();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FRAME));
    for (int i = 0; i < 600 && playing && player->Stats().shownFrames == 0; ++i) {
        tick += period;
        std::this_thread::sleep_until(tick);
        engine.Step(FRAME);
    }
    if (playing && (player->Width() != 1280 || player->Height() != 720)) {
        state.SkipWithError(("the 720p intro clip did not play: " + player->Error()).c_str());
        return;
    }
    const VideoPlayerStats before = player->Stats();
    double worst = 0, cpu = 0;
    long blocked = 0, preempted = 0;
    tick = Clock::now();
    for (auto _ : state) {
        tick += period;
        std::this_thread::sleep_until(tick);
        rusage r0{}, r1{};
        getrusage(RUSAGE_THREAD, &r0);
        const double cpuStart = ThreadCpuSeconds();
        const Clock::time_point start = Clock::now();
        engine.Step(FRAME);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += ThreadCpuSeconds() - cpuStart;
        getrusage(RUSAGE_THREAD, &r1);
        blocked += r1.ru_nvcsw - r0.ru_nvcsw;
        preempted += r1.ru_nivcsw - r0.ru_nivcsw;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    const VideoPlayerStats after = player->Stats();
    const double frames = double(state.iterations());
    state.counters["pictures_per_frame"] = double(after.shownFrames - before.shownFrames) / frames;
    state.counters["dropped_per_frame"] = double(after.droppedFrames - before.droppedFrames) / frames;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["thread_cpu_us"] = cpu / frames * 1e6;
    state.counters["waits"] = double(blocked);
    state.counters["preemptions"] = double(preempted);
}
void BM_VideoPlayerFrame720p(benchmark::State& state) { RunFrames(state, true); }
void BM_SameFrameWithoutVideo(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_VideoPlayerFrame720p)->UseManualTime()->Iterations(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameFrameWithoutVideo)->UseManualTime()->Iterations(480)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
