#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/core/Log.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs::test {
namespace {

// Index of the first frame of `stereo` where channel c jumps by more than half an impulse: a click
// stands out against the steady voices and their ramps.
int FirstClick(const std::vector<float>& stereo, int c) {
    for (size_t i = 0; i + 1 < stereo.size() / 2; ++i)
        if (stereo[2 * i + size_t(c)] - stereo[2 * (i + 1) + size_t(c)] > 0.25f) return int(i);
    return -1;
}

// The device is paused for a long while (the audio thread renders nothing) while the game keeps
// changing two playing loops every frame and, in one frame, starts two clicks. The wait stays
// bounded: no allocation and one warning however long the pause; when rendering resumes each voice
// takes its last state and the two clicks of that frame start on the same sample.
TEST(MixerStall, CommandsCoalescePerVoiceWhileTheAudioThreadIsAway) {
    LogCapture log;
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr dc = ConstantClip(48000, 0.5f);
    const VoiceHandle a = mixer->Play(dc, {.loop = true, .pan = -1});
    const VoiceHandle b = mixer->Play(dc, {.loop = true, .pan = 1});
    const VoiceHandle gone = mixer->Play(dc, {.loop = true});
    Step(*mixer, 480);

    // Six changes a frame: the ring (QUEUE_CAPACITY commands) fills after ~2,300 frames, the rest wait.
    const int frames = 6000, clickFrame = 4000, stopFrame = 4500;
    const ClipPtr click = ImpulseClip(100, {0});
    auto frame = [&](int f) {
        const bool last = f == frames - 1;
        mixer->SetVolume(a, last ? 0.2f : 0.05f * float(f % 10));
        mixer->SetPan(a, last ? -1.0f : -0.5f);
        mixer->SetMute(a, !last && f % 2 == 0);
        mixer->SetVolume(b, last ? 0.4f : 0.9f);
        mixer->SetPan(b, last ? 1.0f : 0.0f);
        mixer->SetMute(b, !last && f % 3 == 0);
        if (f == clickFrame) {
            mixer->Play(click, {.pan = -1});
            mixer->Play(click, {.pan = 1});
        }
        if (f == stopFrame) mixer->Stop(gone);
        mixer->EndFrame();
    };
    int f = 0;
    for (; f < frames / 2; ++f) frame(f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the stall is reported once";
    const long allocations = AllocationCounter::During([&] {
        for (; f < frames; ++f) frame(f);
    });
    EXPECT_EQ(allocations, 0) << "the waiting commands do not grow";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "and are not reported again every frame";

    // The device resumes: the first block drains what was already in the ring, the next frame hands
    // over the coalesced batch.
    std::vector<float> drained(2 * 480);
    mixer->Render(drained.data(), 480);
    const std::vector<float> out = Step(*mixer, 4800);
    EXPECT_EQ(FirstClick(out, 0), 0);
    EXPECT_EQ(FirstClick(out, 1), 0) << "both clicks of one frame start on the same sample";
    EXPECT_FALSE(mixer->IsPlaying(gone));
    // Two seconds on, past the ramps and the limiter's release after the clicks.
    const std::vector<float> later = Step(*mixer, 96000);
    const size_t last = later.size() - 2;
    EXPECT_NEAR(later[last], 0.5f * 0.2f, 1e-5) << "voice a: its last volume, pan and mute";
    EXPECT_NEAR(later[last + 1], 0.5f * 0.4f, 1e-5) << "voice b: its last volume, pan and mute";
    EXPECT_EQ(mixer->BusyVoices(), 2) << "the stopped voice and the clicks have freed their slots";
}

}  // namespace
}  // namespace bs::test
