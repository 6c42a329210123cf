// The measures the asset tests rely on must themselves tell good from bad.
#include "tests/engine/content/AudioMeasure.h"

#include <gtest/gtest.h>

namespace bs::content::testing {
namespace {

std::vector<int16_t> Sine(double hz, size_t frames, double amplitude = 8000, int rate = 48000) {
    std::vector<int16_t> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = int16_t(std::lround(amplitude * std::sin(6.283185307179586 * hz * double(i) / rate)));
    return s;
}

TEST(AudioMeasure, SeamAcceptsAWrappedLoopAndFlagsCutOnes) {
    // 300 Hz fits 48000 frames exactly: it joins itself smoothly.
    auto wrapped = Sine(300, 48000);
    Seam good = MeasureSeam(wrapped);
    EXPECT_LE(good.jump, good.typical);

    // 301.7 Hz does not: the join jumps like a click.
    Seam click = MeasureSeam(Sine(301.7, 48000));
    EXPECT_GT(click.jump, 2 * click.typical);

    // A ringing note cut at the loop end and silent at the start: a gap.
    auto cut = Sine(300, 48000);
    for (size_t i = 0; i < 4000; ++i) cut[i] = 0;
    for (size_t i = 4000; i < cut.size(); ++i) cut[i] = int16_t(cut[i] * std::exp(-double(i - 4000) / 60000.0));
    cut.back() = 6000;  // still sounding when the loop ends
    Seam gap = MeasureSeam(cut);
    EXPECT_GT(gap.jump, 2 * gap.typical);
}

TEST(AudioMeasure, PitchFindsTheFundamentalAcrossTheRange) {
    for (double hz : {43.65, 110.0, 261.63, 659.26, 1318.5, 2093.0}) {
        auto s = Sine(hz, 6000);
        // Add the octave and twelfth so the estimate must not jump to a harmonic.
        auto h2 = Sine(2 * hz, 6000, 5000), h3 = Sine(3 * hz, 6000, 3000);
        for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(s[i] / 2 + h2[i] / 2 + h3[i] / 2);
        double est = EstimatePitchHz(s, 48000);
        EXPECT_NEAR(CentsBetween(est, hz), 0, 5) << hz;
    }
    EXPECT_EQ(EstimatePitchHz(std::vector<int16_t>(6000, 0), 48000), 0);
}

TEST(AudioMeasure, LevelsInDecibels) {
    auto s = Sine(1000, 48000, 16384);
    EXPECT_NEAR(PeakOf(s), 0.5, 1e-3);
    EXPECT_NEAR(RmsDbOf(s), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.05);
}

}  // namespace
}  // namespace bs::content::testing
