/*
 * Plays constant and sine clips through a real Mixer and checks the level and speed of what comes
 * out: volume, pan, pitch, mute, master volume and the sum of several voices. Constant clips turn
 * a gain into a plain division of one output sample by the clip's level, while sines show speed
 * through their zero crossings. Output is interleaved stereo, left first, and most mono clips are
 * panned hard left so that the left side carries the full gain. Changes to a playing voice are
 * read after the gain ramp has passed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/PanLaw.h"

namespace bs::test {
namespace {

constexpr int SETTLE = 1000;  // frames skipped before measuring, past any ramp

// Steady-state gain per side of a constant 0.5 clip played with these parameters.
std::pair<float, float> MeasureGains(const ClipPtr& clip, const VoiceParams& p, float master = 1) {
    // A new mixer for each measurement, so no earlier voice or ramp can add to the result.
    auto mixer = std::make_unique<Mixer>();
    mixer->SetMasterVolume(master);
    mixer->Play(clip, p);
    const std::vector<float> out = Step(*mixer, 4000);
    // Frame 1000 is at indexes 2000 and 2001. Dividing by 0.5 gives the gain only if the clip's
    // level is 0.5, and a clip that does not loop must last beyond that frame.
    return {out[2 * SETTLE] / 0.5f, out[2 * SETTLE + 1] / 0.5f};
}

TEST(MixerLevels, VolumeScalesLinearly) {
    const ClipPtr dc = ConstantClip(8000, 0.5f);
    for (float volume : {0.0f, 0.1f, 0.5f, 1.0f}) {
        SCOPED_TRACE(volume);
        const auto [l, r] = MeasureGains(dc, {.volume = volume, .pan = -1});
        EXPECT_NEAR(l, volume, 1e-6);
        EXPECT_EQ(r, 0.0f);
    }
    // Out-of-range volumes clamp to 0..1.
    EXPECT_NEAR(MeasureGains(dc, {.volume = 3, .pan = -1}).first, 1.0f, 1e-6);
    // A negative volume must give silence, not an inverted signal.
    EXPECT_EQ(MeasureGains(dc, {.volume = -2, .pan = -1}).first, 0.0f);
}

// The expected gains are the cosine and sine of (pan + 1) * pi / 4. Pan 0.5 gives 67.5 degrees:
// left 0.383, right 0.924, whose squares add up to 1.
TEST(MixerLevels, MonoPanIsConstantPower) {
    const ClipPtr dc = ConstantClip(8000, 0.5f);
    struct Case {
        float pan, left, right;
    };
    const float c = std::sqrt(0.5f);
    const Case cases[] = {
        {-1.0f, 1.0f, 0.0f},
        {-0.9f, static_cast<float>(std::cos(0.1 * M_PI / 4)), static_cast<float>(std::sin(0.1 * M_PI / 4))},
        {0.0f, c, c},
        {0.5f, static_cast<float>(std::cos(1.5 * M_PI / 4)), static_cast<float>(std::sin(1.5 * M_PI / 4))},
        {0.9f, static_cast<float>(std::cos(1.9 * M_PI / 4)), static_cast<float>(std::sin(1.9 * M_PI / 4))},
        {1.0f, 0.0f, 1.0f},
        {7.0f, 0.0f, 1.0f},  // clamped
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pan);
        const auto [l, r] = MeasureGains(dc, {.pan = k.pan});
        EXPECT_NEAR(l, k.left, 1e-5);
        EXPECT_NEAR(r, k.right, 1e-5);
        // Same power at every position: a centred musician is not louder than one at the side.
        EXPECT_NEAR(l * l + r * r, 1.0f, 1e-5);
    }
}

// A centred stereo clip keeps both sides at full level, where a mono clip would drop to 0.707 on
// each. Moving it right only lowers the left side.
TEST(MixerLevels, StereoClipsAreBalancedNotPanned) {
    const ClipPtr dc = ConstantClip(8000, 0.5f, 2);
    struct Case {
        float pan, left, right;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, 1.0f},
        {-1.0f, 1.0f, 0.0f},
        {0.5f, StereoPanGains(0.5f).left, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pan);
        const auto [l, r] = MeasureGains(dc, {.pan = k.pan});
        EXPECT_NEAR(l, k.left, 1e-5);
        EXPECT_NEAR(r, k.right, 1e-5);
    }
    // The 0.5 case above takes its expected value from StereoPanGains itself, so this pins that
    // function to its formula: 1.414 * cos(67.5 degrees) = 0.541.
    EXPECT_NEAR(StereoPanGains(0.5f).left, std::sqrt(2.0) * std::cos(1.5 * M_PI / 4), 1e-6);
}

// Pitch resamples: a 1 kHz sine measures pitch * 1 kHz; a clip at another rate plays at its own
// speed (the voice folds the rate ratio into its step).
TEST(MixerLevels, PitchAndClipRateSetThePlaybackSpeed) {
    struct Case {
        const char* name;
        int clipRate;
        float pitch;
        double expectedHz;
    };
    const Case cases[] = {
        {"pitch 2", 48000, 2.0f, 2000},   {"pitch 0.5", 48000, 0.5f, 500},
        {"pitch 1.5", 48000, 1.5f, 1500}, {"pitch 1.0594", 48000, 1.0594631f, 1059.4631},
        {"22.05 kHz clip", 22050, 1.0f, 1000}, {"44.1 kHz clip at pitch 2", 44100, 2.0f, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mixer = std::make_unique<Mixer>();
        // The expected frequency depends on pitch alone. A 22.05 kHz clip must advance 22050 /
        // 48000 = 0.459 clip frames per output frame to sound at 1 kHz, and a 44.1 kHz clip at
        // pitch 2 advances 1.8375.
        mixer->Play(SineClip(1000, 1.0, 0.5f, c.clipRate), {.loop = true, .pan = -1, .pitch = c.pitch});
        const std::vector<float> left = Channel(Step(*mixer, 48000), 0);
        EXPECT_NEAR(ZeroCrossingHz(left, 48000, 100), c.expectedHz, c.expectedHz * 1e-3);
        EXPECT_NEAR(Rms(left, 100), 0.5 / std::sqrt(2.0), 0.01);  // interpolation keeps the level
    }
}

// Each 9600-frame window is 0.2 s, or 200 periods at 1 kHz, and is measured right after the
// change, so the new speed must take hold promptly on the same voice.
TEST(MixerLevels, PitchChangeOnAPlayingVoice) {
    auto mixer = std::make_unique<Mixer>();
    const VoiceHandle v = mixer->Play(SineClip(1000, 1.0, 0.5f), {.loop = true, .pan = -1});
    EXPECT_NEAR(ZeroCrossingHz(Channel(Step(*mixer, 9600), 0), 48000), 1000, 1);
    mixer->SetPitch(v, 2);
    EXPECT_NEAR(ZeroCrossingHz(Channel(Step(*mixer, 9600), 0), 48000), 2000, 2);
    mixer->SetPitch(v, 1);
    EXPECT_NEAR(ZeroCrossingHz(Channel(Step(*mixer, 9600), 0), 48000), 1000, 1);
}

TEST(MixerLevels, MuteSilencesAndRestoresWithoutLosingPlace) {
    auto mixer = std::make_unique<Mixer>();
    const VoiceHandle v = mixer->Play(ConstantClip(48000, 0.5f), {.loop = true, .pan = -1});
    EXPECT_NEAR(Step(*mixer, 800)[0], 0.5f, 1e-6);
    mixer->SetMute(v, true);
    const std::vector<float> muted = Channel(Step(*mixer, 800), 0);
    // The ramp down to silence takes up the first RampFrames frames. After it the output must be
    // exactly zero.
    EXPECT_EQ(Peak(muted, static_cast<size_t>(mixer->RampFrames())), 0.0f);
    EXPECT_TRUE(mixer->IsPlaying(v));
    // 800 frames before the mute and 800 during it make 1600.
    EXPECT_NEAR(mixer->TimeSeconds(v), 1600.0 / 48000, 1e-12);  // muted voices keep moving
    mixer->SetMute(v, false);
    const std::vector<float> back = Channel(Step(*mixer, 800), 0);
    EXPECT_NEAR(back.back(), 0.5f, 1e-6);
}

TEST(MixerLevels, MasterVolumeScalesTheMix) {
    const ClipPtr dc = ConstantClip(8000, 0.5f);
    for (float master : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(master);
        const auto [l, r] = MeasureGains(dc, {.pan = -1}, master);
        EXPECT_NEAR(l, master, 1e-6);
    }
    auto mixer = std::make_unique<Mixer>();
    mixer->Play(dc, {.loop = true, .pan = -1});
    // The voice has to be playing before the master changes, so that this part covers a live
    // change and not a starting level.
    Step(*mixer, 800);
    mixer->SetMasterVolume(0.5f);
    EXPECT_EQ(mixer->MasterVolume(), 0.5f);
    // Index 2 * 799 is the left sample of the last frame, well past the ramp: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(Step(*mixer, 800)[2 * 799], 0.25f, 1e-6);
}

TEST(MixerLevels, VoicesSum) {
    // Levels a 16-bit clip holds exactly (multiples of 1/1024), so the sums are exact too.
    auto mixer = std::make_unique<Mixer>();
    // Left adds up to 0.125 + 0.25 = 0.375 and right gets 0.3125 * 0.5 = 0.15625. The voices start
    // at their clips' first frame, so full gain is already there at frame 0.
    mixer->Play(ConstantClip(4000, 0.125f), {.pan = -1});
    mixer->Play(ConstantClip(4000, 0.25f), {.pan = -1});
    mixer->Play(ConstantClip(4000, 0.3125f), {.volume = 0.5f, .pan = 1});
    const std::vector<float> out = Step(*mixer, 1000);
    EXPECT_NEAR(out[0], 0.375f, 1e-6);
    EXPECT_NEAR(out[1], 0.15625f, 1e-6);
}

}  // namespace
}  // namespace bs::test
