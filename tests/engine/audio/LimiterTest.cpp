#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/Limiter.h"

namespace bs::test {
namespace {

// Eight full-scale sines in phase, hard-panned so each side sums to 8.0 at the peaks.
TEST(Limiter, EightFullScaleLoopsNeverClip) {
    for (float pan : {-1.0f, 0.0f}) {
        SCOPED_TRACE(pan);
        auto mixer = std::make_unique<Mixer>();
        const ClipPtr sine = SineClip(220, 1.0, 1.0f);
        for (int i = 0; i < 8; ++i) mixer->Play(sine, {.loop = true, .pan = pan});
        const std::vector<float> out = Step(*mixer, 96000);
        EXPECT_LT(Peak(out), 1.0f);
        EXPECT_LE(Peak(out), Limiter::THRESHOLD * 1.0001f);
        // Still the sine, scaled down, not a clipped square: most of the cycle stays below the peak.
        const std::vector<float> left = Channel(out, 0);
        const float peak = Peak(left);
        size_t nearPeak = 0;
        for (size_t i = 4800; i < left.size(); ++i) nearPeak += std::fabs(left[i]) > 0.95f * peak ? 1 : 0;
        EXPECT_LT(static_cast<double>(nearPeak) / static_cast<double>(left.size() - 4800), 0.25);
        EXPECT_NEAR(ZeroCrossingHz(left, 48000), 220.0, 0.5);
    }
}

// Below -1 dBFS the limiter is bit-transparent.
TEST(Limiter, LeavesQuieterSignalsUntouched) {
    Limiter limiter(48000);
    std::vector<float> stereo = Sine(1000, 0.5, 0.88f, 48000, 2);
    const std::vector<float> original = stereo;
    limiter.Process(stereo.data(), static_cast<int>(stereo.size() / 2));
    EXPECT_EQ(stereo, original);
    EXPECT_EQ(limiter.CurrentGain(), 1.0f);
}

// After a loud burst the gain comes back to 1 within a few release times.
TEST(Limiter, RecoversAfterALoudBurst) {
    Limiter limiter(48000);
    std::vector<float> loud = Sine(200, 0.2, 4.0f, 48000, 2);
    limiter.Process(loud.data(), static_cast<int>(loud.size() / 2));
    EXPECT_LT(limiter.CurrentGain(), 0.25f);
    EXPECT_LE(Peak(loud), Limiter::THRESHOLD * 1.0001f);

    std::vector<float> quiet = Sine(200, 1.0, 0.25f, 48000, 2);
    limiter.Process(quiet.data(), static_cast<int>(quiet.size() / 2));
    EXPECT_EQ(limiter.CurrentGain(), 1.0f);
    const std::vector<float> reference = Sine(200, 1.0, 0.25f, 48000, 2);
    const size_t tail = quiet.size() / 2;  // the last half second is untouched
    EXPECT_TRUE(std::equal(quiet.begin() + static_cast<long>(tail), quiet.end(),
                           reference.begin() + static_cast<long>(tail)));
}

}  // namespace
}  // namespace bs::test
