#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "AudioTestUtil.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"
#include "engine/audio/WavDecoder.h"

namespace bs::test {
namespace {

// `cycles` whole periods of a sine in `frames` frames: one period of a seamless loop, so the ideal
// conversion to any length is the same formula at the new length.
std::vector<float> Periodic(int64_t frames, double cycles, double amplitude, double phase = 0) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * cycles * double(i) / double(frames) + phase));
    return s;
}

std::vector<float> Interleave(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> s(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        s[2 * i] = left[i];
        s[2 * i + 1] = right[i];
    }
    return s;
}

// Error of `got` against `want` over [from, to) frames, in dB relative to `want`'s RMS.
double ErrorDb(const std::vector<float>& got, const std::vector<float>& want, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min({to, got.size(), want.size()});
    double err = 0, ref = 0;
    for (size_t i = from; i < to; ++i) {
        err += (double(got[i]) - want[i]) * (double(got[i]) - want[i]);
        ref += double(want[i]) * want[i];
    }
    return 10 * std::log10(std::max(err, 1e-30) / ref);
}

// Every clip gets exactly the rounded length, whatever its size, so equal loops stay equal and a
// loop converted from 44.1 kHz wraps in step with the band's 48 kHz loops.
TEST(Resample, EveryClipGetsTheRoundedLength) {
    struct Case {
        int64_t frames;
        int from, to;
        int64_t want;
    };
    const Case cases[] = {
        {8 * 44100, 44100, 48000, 8 * 48000},  // the band's 8 s loop
        {22050, 44100, 48000, 24000},
        {44099, 44100, 48000, 47999},  // 47998.91
        {44101, 44100, 48000, 48001},  // 48001.09
        {147, 44100, 48000, 160},
        {1, 44100, 48000, 1},  // 1.09
        {2, 44100, 48000, 2},
        {3, 44100, 48000, 3},
        {6, 44100, 48000, 7},  // 6.53
        {1, 8000, 48000, 6},
        {3, 8000, 48000, 18},
        {1, 96000, 48000, 1},    // 0.5 rounds up
        {1, 768000, 48000, 0},   // nothing left
        {12, 768000, 48000, 1},  // 0.75
        {48000, 96000, 48000, 24000},
        {0, 44100, 48000, 0},
    };
    for (const Case& c : cases) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::to_string(c.frames) + " frames " + std::to_string(c.from) + " -> " +
                         std::to_string(c.to) + ", " + std::to_string(channels) + " ch");
            EXPECT_EQ(ResampledFrames(c.frames, c.from, c.to), c.want);
            const std::vector<float> in(static_cast<size_t>(c.frames * channels), 0.25f);
            const std::vector<float> out = Resample(in, channels, c.from, c.to);
            ASSERT_EQ(out.size(), static_cast<size_t>(c.want * channels));
            // A constant is a constant at any rate, even for a clip of one frame: the clip is
            // converted as a loop, so no edge pulls it towards silence.
            for (size_t i = 0; i < out.size(); ++i) ASSERT_NEAR(out[i], 0.25f, 1e-4f) << "sample " << i;
        }
    }
}

// Sines converted as loops match the ideal sine at the new rate over the whole clip, seam included.
// The linear interpolation this replaced was off by -8.5 dB at 15 kHz (44.1 -> 48 kHz).
TEST(Resample, SinesMatchTheIdealSineAtTheNewRate) {
    struct Case {
        const char* name;
        int64_t frames;
        double cycles;
        int from, to;
        double maxErrorDb;
    };
    const Case cases[] = {
        {"15 kHz, 44.1 -> 48 kHz", 44100, 15000, 44100, 48000, -90},
        {"1 kHz, 44.1 -> 48 kHz", 44100, 1000, 44100, 48000, -90},
        {"15 kHz, a length with no common step", 44099, 15000, 44100, 48000, -90},
        {"1 kHz, 44.1 -> 22.05 kHz", 44100, 1000, 44100, 22050, -90},
        {"10 kHz, 96 -> 48 kHz", 9600, 1000, 96000, 48000, -90},
        {"500 Hz, 8 -> 48 kHz", 800, 50, 8000, 48000, -90},
        {"a short loop: 3 cycles in 40 frames", 40, 3, 44100, 48000, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = Resample(Periodic(c.frames, c.cycles, 0.5), 1, c.from, c.to);
        const int64_t outFrames = ResampledFrames(c.frames, c.from, c.to);
        ASSERT_EQ(out.size(), static_cast<size_t>(outFrames));
        const std::vector<float> ideal = Periodic(outFrames, c.cycles, 0.5);
        EXPECT_LT(ErrorDb(out, ideal), c.maxErrorDb);
        // Where a loop wraps: its first and last 256 frames are as clean as the rest.
        EXPECT_LT(ErrorDb(out, ideal, 0, 256), c.maxErrorDb);
        EXPECT_LT(ErrorDb(out, ideal, out.size() - std::min<size_t>(256, out.size())), c.maxErrorDb);
    }
}

TEST(Resample, KeepsTheAmplitudeAndFrequencyOfA1kHzTone) {
    const std::vector<float> tone = Sine(1000, 1.0, 0.5f, 44100);
    const std::vector<float> up = Resample(tone, 1, 44100, 48000);
    ASSERT_EQ(up.size(), 48000u);
    EXPECT_NEAR(ZeroCrossingHz(up, 48000), 1000.0, 0.05);
    EXPECT_NEAR(Rms(up), 0.5 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(Peak(up), 0.5f, 1e-3f);
    const std::vector<float> down = Resample(tone, 1, 44100, 22050);
    ASSERT_EQ(down.size(), 22050u);
    EXPECT_NEAR(ZeroCrossingHz(down, 22050), 1000.0, 0.05);
    EXPECT_NEAR(Rms(down), 0.5 / std::sqrt(2.0), 1e-4);
}

// Each channel of a stereo clip is converted on its own: silence stays silence beside a loud tone.
TEST(Resample, StereoChannelsStayApart) {
    const std::vector<float> loud = Periodic(44100, 15000, 0.9);
    const std::vector<float> soft = Periodic(44100, 1000, 0.3, 1.0);
    const std::vector<float> silent(44100, 0.0f);
    struct Case {
        const char* name;
        const std::vector<float>& left;
        const std::vector<float>& right;
        double leftCycles, leftAmp, leftPhase, rightCycles, rightAmp, rightPhase;
    };
    const Case cases[] = {
        {"loud left, silent right", loud, silent, 15000, 0.9, 0, 0, 0, 0},
        {"silent left, loud right", silent, loud, 0, 0, 0, 15000, 0.9, 0},
        {"two different tones", loud, soft, 15000, 0.9, 0, 1000, 0.3, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> out = Resample(Interleave(c.left, c.right), 2, 44100, 48000);
        ASSERT_EQ(out.size(), 2u * 48000);
        const std::vector<float> left = Channel(out, 0), right = Channel(out, 1);
        for (const auto& [got, cycles, amp, phase] : {std::tuple{&left, c.leftCycles, c.leftAmp, c.leftPhase},
                                                      {&right, c.rightCycles, c.rightAmp, c.rightPhase}}) {
            if (amp == 0)
                EXPECT_EQ(Peak(*got), 0.0f);
            else
                EXPECT_LT(ErrorDb(*got, Periodic(48000, cycles, amp, phase)), -90);
        }
    }
}

TEST(Resample, EmptyAndOneToThreeFrameClipsConvert) {
    struct Case {
        std::vector<float> in;
        int channels, from, to;
        size_t wantSamples;
    };
    const Case cases[] = {
        {{}, 1, 44100, 48000, 0},
        {{}, 2, 8000, 48000, 0},
        {{0.5f}, 1, 8000, 48000, 6},
        {{0.5f, -0.5f}, 2, 8000, 48000, 12},
        {{0.5f, -0.5f, 0.25f}, 1, 8000, 48000, 18},
        {{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 2, 8000, 48000, 36},
        {{0.5f, 0.7f}, 2, 44100, 48000, 2},  // one frame: as it is
        {{0.5f}, 1, 768000, 48000, 0},       // nothing left at the new rate
        {{0.5f, -0.5f, 0.25f}, 1, 192000, 48000, 1},
        {{0.5f, 0.1f, 0.2f}, 2, 44100, 48000, 2},  // a half frame at the end is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.size()) + " samples, " + std::to_string(c.channels) + " ch, " +
                     std::to_string(c.from) + " -> " + std::to_string(c.to));
        const std::vector<float> out = Resample(c.in, c.channels, c.from, c.to);
        ASSERT_EQ(out.size(), c.wantSamples);
        for (float s : out) EXPECT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f) << s;
    }
}

// A band-limited step overshoots; at full range that would leave the range every decoded sample
// keeps (found by the clip fuzzer), so the output is held to +-MAX_SAMPLE like the input.
TEST(Resample, StepsAtTheLoudestLevelStayInRange) {
    struct Case {
        int halfPeriod;  // frames
        float minPeak;
    };
    // A square wave at Nyquist is above the filter's band and goes; slower ones keep their level.
    for (const Case c : {Case{1, 0.0f}, Case{3, 3.5f}, Case{50, 3.9f}}) {
        SCOPED_TRACE("square wave, half period " + std::to_string(c.halfPeriod) + " frames");
        std::vector<float> square(4410 * 2);
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = (i / 2 / size_t(c.halfPeriod)) % 2 ? MAX_SAMPLE : -MAX_SAMPLE;
        const std::vector<float> out = Resample(square, 2, 44100, 48000);
        ASSERT_EQ(out.size(), 4800u * 2);
        EXPECT_LE(Peak(out), MAX_SAMPLE);
        EXPECT_GE(Peak(out), c.minPeak);
    }
}

// The 44.1 kHz fixture at the mixer's rate: the rounded length, its 500 Hz tone on both channels at
// its level, and as seamless a loop as it was (0.5 s of 500 Hz is 250 whole periods; the encoder
// leaves a slightly larger step at the seam, which must not grow).
TEST(Resample, The44kFixtureLoadsAtTheMixersRate) {
    const ClipResult native = DecodeClip(ReadFixture("tone_500_stereo_44k.ogg"), "tone.ogg", 0);
    const ClipResult r = DecodeClip(ReadFixture("tone_500_stereo_44k.ogg"), "tone.ogg");
    ASSERT_TRUE(native && r) << native.error().message << r.error().message;
    ASSERT_EQ((*native)->Frequency(), 44100);
    EXPECT_EQ((*r)->Frequency(), MIXER_RATE);
    EXPECT_EQ((*r)->Channels(), 2);
    EXPECT_EQ((*r)->Samples(), ResampledFrames((*native)->Samples(), 44100, MIXER_RATE));
    const std::vector<float> all((*r)->Floats());
    const std::vector<float> allNative((*native)->Floats());
    // The step from the last frame back to the first, against the largest step inside the tone.
    const auto seamRatio = [](const std::vector<float>& s) { return MaxStep({s.back(), s.front()}) / MaxStep(s); };
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const std::vector<float> s = Channel(all, channel);
        EXPECT_NEAR(ZeroCrossingHz(s, MIXER_RATE, 500), 500.0, 0.1);
        EXPECT_NEAR(Rms(s, 500), 0.5 / std::sqrt(2.0), 0.01);
        EXPECT_LE(seamRatio(s), seamRatio(Channel(allNative, channel)) * 1.02f);
    }
}

// An 8 s loop in a 44.1 kHz WAV decodes to exactly the length of the band's 48 kHz loops.
TEST(Resample, A44kLoopDecodesToTheBandsLoopLength) {
    WavBuilder w;
    w.channels = 2;
    w.rate = 44100;
    w.data = Pcm16(Sine(220, 8.0, 0.5f, 44100, 2));
    const ClipResult r = DecodeWav(w.Build(), "loop44.wav");
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Frequency(), MIXER_RATE);
    EXPECT_EQ((*r)->Samples(), 8 * MIXER_RATE);
}

}  // namespace
}  // namespace bs::test
