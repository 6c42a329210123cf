#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "AudioTestUtil.h"

namespace bs::test {
namespace {

constexpr float LEVEL = 0.5f;
// Ramps take about 5 ms; no output step may be steeper than a 4 ms ramp of LEVEL.
constexpr float ALLOWED_STEP = LEVEL / (0.004f * 48000);

struct RampCase {
    const char* name;
    VoiceParams start;
    float masterBefore;
    std::function<void(Mixer&, VoiceHandle)> change;
    float leftAfter, rightAfter;  // expected steady gains after the change
};

std::vector<RampCase> RampCases() {
    const float c = std::sqrt(0.5f);
    return {
        {"volume 0 -> 1", {.loop = true, .volume = 0, .pan = -1}, 1, [](Mixer& m, VoiceHandle v) { m.SetVolume(v, 1); }, 1, 0},
        {"volume 1 -> 0", {.loop = true, .pan = -1}, 1, [](Mixer& m, VoiceHandle v) { m.SetVolume(v, 0); }, 0, 0},
        {"pan left -> right", {.loop = true, .pan = -1}, 1, [](Mixer& m, VoiceHandle v) { m.SetPan(v, 1); }, 0, 1},
        {"pan right -> centre", {.loop = true, .pan = 1}, 1, [](Mixer& m, VoiceHandle v) { m.SetPan(v, 0); }, c, c},
        {"mute", {.loop = true, .pan = -1}, 1, [](Mixer& m, VoiceHandle v) { m.SetMute(v, true); }, 0, 0},
        {"unmute", {.loop = true, .pan = -1, .mute = true}, 1, [](Mixer& m, VoiceHandle v) { m.SetMute(v, false); }, 1, 0},
        {"stop", {.loop = true, .pan = -1}, 1, [](Mixer& m, VoiceHandle v) { m.Stop(v); }, 0, 0},
        {"master 1 -> 0", {.loop = true, .pan = -1}, 1, [](Mixer& m, VoiceHandle) { m.SetMasterVolume(0); }, 0, 0},
        {"master 0 -> 1", {.loop = true, .pan = -1}, 0, [](Mixer& m, VoiceHandle) { m.SetMasterVolume(1); }, 1, 0},
        {"volume change during a ramp", {.loop = true, .pan = -1}, 1,
         [](Mixer& m, VoiceHandle v) {
             m.SetVolume(v, 0);
             m.SetVolume(v, 0.6f);
         },
         0.6f, 0},
    };
}

// On a constant signal every output step comes from the gain ramp alone: a click would show as
// a jump of up to LEVEL in one sample, the ramp allows LEVEL / RampFrames.
TEST(MixerRamps, ChangesRampInsteadOfClicking) {
    for (const RampCase& c : RampCases()) {
        SCOPED_TRACE(c.name);
        auto mixer = std::make_unique<Mixer>();
        mixer->SetMasterVolume(c.masterBefore);
        const VoiceHandle v = mixer->Play(ConstantClip(48000, LEVEL), c.start);
        Step(*mixer, 800);
        c.change(*mixer, v);
        const std::vector<float> out = Step(*mixer, 800);
        EXPECT_LE(MaxStep(Channel(out, 0)), ALLOWED_STEP);
        EXPECT_LE(MaxStep(Channel(out, 1)), ALLOWED_STEP);
        const size_t settled = static_cast<size_t>(mixer->RampFrames());
        EXPECT_NEAR(out[2 * settled], c.leftAfter * LEVEL, 1e-5);
        EXPECT_NEAR(out[2 * settled + 1], c.rightAfter * LEVEL, 1e-5);
        EXPECT_NEAR(out.back(), c.rightAfter * LEVEL, 1e-5);
    }
}

// Volume 0 -> 1 on a running 1 kHz sine: the largest step is the sine's own slope plus the ramp's
// share, far from the jump an instant change at the sine's peak would make.
TEST(MixerRamps, VolumeStepOnARunningSineDoesNotClick) {
    auto mixer = std::make_unique<Mixer>();
    const float amp = 0.8f;
    const VoiceHandle v = mixer->Play(SineClip(1000, 1.0, amp), {.loop = true, .volume = 0, .pan = -1});
    Step(*mixer, 812);  // the change lands near a peak: 812 = 16.9 periods
    mixer->SetVolume(v, 1);
    const std::vector<float> left = Channel(Step(*mixer, 2400), 0);
    const float slope = amp * 2 * std::numbers::pi_v<float> * 1000 / 48000;
    EXPECT_LE(MaxStep(left), slope + amp / (0.004f * 48000));
    EXPECT_NEAR(Peak(left, 960), amp, 0.01f);
}

TEST(MixerRamps, StartAtTheClipsFirstFrameIsImmediateMidClipRampsIn) {
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr dc = ConstantClip(48000, LEVEL);
    mixer->Play(dc, {.pan = -1});
    mixer->Play(dc, {.pan = 1, .startTime = 0.25});
    const std::vector<float> out = Step(*mixer, 800);
    EXPECT_EQ(out[0], LEVEL);  // full gain from the first sample
    EXPECT_EQ(out[1], 0.0f);   // ramped in from silence
    EXPECT_LE(MaxStep(Channel(out, 1)), ALLOWED_STEP);
    EXPECT_NEAR(out[2 * 400 + 1], LEVEL, 1e-6);
}

// A stop ramps out and then frees the voice; a stop in the voice's own start frame is silent.
TEST(MixerRamps, StopRampsOutThenEnds) {
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr dc = ConstantClip(48000, LEVEL);
    const VoiceHandle v = mixer->Play(dc, {.loop = true, .pan = -1});
    Step(*mixer, 800);
    mixer->Stop(v);
    EXPECT_FALSE(mixer->IsPlaying(v));
    const std::vector<float> out = Step(*mixer, 800);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_EQ(out[2 * static_cast<size_t>(mixer->RampFrames())], 0.0f);
    EXPECT_EQ(mixer->BusyVoices(), 1);  // freed at the next hand-over that sees it gone
    Step(*mixer, 1);
    EXPECT_EQ(mixer->BusyVoices(), 0);

    const VoiceHandle w = mixer->Play(dc, {.pan = -1});
    mixer->Stop(w);
    EXPECT_EQ(Peak(Step(*mixer, 800)), 0.0f);
}

}  // namespace
}  // namespace bs::test
