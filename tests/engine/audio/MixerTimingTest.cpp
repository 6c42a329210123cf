#include <gtest/gtest.h>

#include "AudioTestUtil.h"

namespace bs::test {
namespace {

// Frames in `stereo` (starting at absolute frame `base`) where channel `c` holds an impulse.
void FindImpulses(const std::vector<float>& stereo, int c, int64_t base, std::vector<int64_t>& out) {
    for (size_t i = 0; i < stereo.size() / 2; ++i)
        if (stereo[2 * i + static_cast<size_t>(c)] > 0.25f) out.push_back(base + static_cast<int64_t>(i));
}

// The band's contract: loops started in one frame never drift apart. Two loops of different
// lengths (1 s and 1.5 s), each with an impulse on its first frame, panned hard to opposite sides;
// after ten minutes every impulse is exactly where whole loop periods put it.
TEST(MixerTiming, LoopsStartedTogetherStaySampleAlignedForTenMinutes) {
    auto mixer = std::make_unique<Mixer>();
    const int64_t a = 48000, b = 72000;
    mixer->Play(ImpulseClip(a, {0}), {.loop = true, .pan = -1});
    mixer->Play(ImpulseClip(b, {0}), {.loop = true, .pan = 1});
    mixer->EndFrame();

    const int64_t total = 10LL * 60 * 48000;
    const int block = 480000;
    std::vector<float> buffer(static_cast<size_t>(block) * 2);
    std::vector<int64_t> left, right;
    for (int64_t done = 0; done < total; done += block) {
        mixer->Render(buffer.data(), block);
        FindImpulses(buffer, 0, done, left);
        FindImpulses(buffer, 1, done, right);
    }
    ASSERT_EQ(left.size(), static_cast<size_t>(total / a));
    ASSERT_EQ(right.size(), static_cast<size_t>(total / b));
    for (size_t k = 0; k < left.size(); ++k) ASSERT_EQ(left[k], static_cast<int64_t>(k) * a);
    for (size_t k = 0; k < right.size(); ++k) ASSERT_EQ(right[k], static_cast<int64_t>(k) * b);
    EXPECT_EQ(mixer->RenderedFrames(), static_cast<uint64_t>(total));
}

// A voice started in frame N starts on the first sample of frame N's audio, whatever the frame
// sizes were, and voices started in the same frame start on the same sample.
TEST(MixerTiming, AVoiceStartsOnItsFramesFirstSample) {
    struct Case {
        const char* name;
        std::vector<int> frameSizes;
        size_t startFrame;
    };
    const Case cases[] = {
        {"60 Hz frames", {800, 800, 800, 800}, 2},
        {"uneven frames", {801, 799, 1, 4096, 333}, 3},
        {"first frame", {800, 800}, 0},
        {"one-sample frames", {1, 1, 1, 1, 1}, 4},
    };
    const ClipPtr click = ImpulseClip(1000, {0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mixer = std::make_unique<Mixer>();
        std::vector<int64_t> left, right;
        int64_t base = 0, expected = 0;
        for (size_t f = 0; f < c.frameSizes.size(); ++f) {
            if (f == c.startFrame) {
                mixer->Play(click, {.pan = -1});
                mixer->Play(click, {.pan = 1});
                expected = base;
            }
            const std::vector<float> out = Step(*mixer, c.frameSizes[f]);
            FindImpulses(out, 0, base, left);
            FindImpulses(out, 1, base, right);
            base += c.frameSizes[f];
        }
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(right.size(), 1u);
        EXPECT_EQ(left[0], expected);
        EXPECT_EQ(right[0], expected);
    }
}

// A loop of N frames at pitch 1 repeats exactly every N output frames (the output is periodic).
TEST(MixerTiming, LoopWrapsSampleExactly) {
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr sine = SineClip(440, 1000.0 / 48000.0 * 7, 0.5f);  // 7000 frames, not a whole period
    ASSERT_EQ(sine->Samples(), 7000);
    mixer->Play(sine, {.loop = true});
    const std::vector<float> out = Channel(Step(*mixer, 7000 * 5 + 123), 0);
    for (size_t i = 0; i + 7000 < out.size(); ++i) ASSERT_EQ(out[i], out[i + 7000]) << "frame " << i;
    EXPECT_EQ(out[0], 0.0f);
}

// Starting mid-clip: the position follows startTime, and TimeSeconds reports the clip position.
TEST(MixerTiming, StartTimeAndReportedPosition) {
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr clip = ImpulseClip(48000, {24000 + 300});  // past the ramp-in
    const VoiceHandle v = mixer->Play(clip, {.loop = true, .pan = -1, .startTime = 0.5});
    EXPECT_DOUBLE_EQ(mixer->TimeSeconds(v), 0.5);  // not rendered yet
    std::vector<int64_t> hits;
    FindImpulses(Step(*mixer, 480), 0, 0, hits);
    EXPECT_DOUBLE_EQ(mixer->TimeSeconds(v), 0.51);
    FindImpulses(Step(*mixer, 48000), 0, 480, hits);
    EXPECT_EQ(hits, (std::vector<int64_t>{300, 300 + 48000}));
    EXPECT_NEAR(mixer->TimeSeconds(v), 0.51, 1e-12);  // a whole loop later, same place
}

}  // namespace
}  // namespace bs::test
