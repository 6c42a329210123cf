#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "AudioTestUtil.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/PanLaw.h"
#include "engine/audio/WavWriter.h"

namespace bs::test {
namespace {

// A decoded loop is kept as 16-bit samples: half the memory of floats.
TEST(ClipStorage, SamplesAreSixteenBitsEach) {
    static_assert(std::is_same_v<decltype(std::declval<const AudioClip&>().Pcm())::element_type, const int16_t>);
    const ClipPtr clip = SineClip(440, 1.0, 0.5f, 48000, 2);
    EXPECT_EQ(clip->Pcm().size(), size_t(2 * 48000));
    EXPECT_EQ(clip->MemoryBytes(), size_t(2 * 48000) * sizeof(int16_t));
}

// Every value of a 16-bit file survives as it was, whichever way it came in.
TEST(ClipStorage, SixteenBitValuesAreKeptExactly) {
    std::vector<int16_t> all(65536);
    std::vector<float> asFloats(65536);
    for (int i = 0; i < 65536; ++i) {
        all[size_t(i)] = int16_t(i - 32768);
        asFloats[size_t(i)] = float(i - 32768) / 32768.0f;
    }
    const ClipPtr fromPcm = AudioClip::Create("pcm", all, 1, 48000);
    const ClipPtr fromFloats = AudioClip::Create("floats", asFloats, 1, 48000);
    EXPECT_EQ(fromPcm->Floats(), asFloats);
    EXPECT_TRUE(std::equal(fromFloats->Pcm().begin(), fromFloats->Pcm().end(), all.begin()));
    // Through the WAV decoder too: a file holding every 16-bit value.
    std::vector<uint8_t> file = content::WavHeader(1, 48000, WavSampleFormat::Pcm16, 65536);
    for (int16_t s : all) {
        file.push_back(uint8_t(uint16_t(s) & 0xFF));
        file.push_back(uint8_t(uint16_t(s) >> 8));
    }
    const ClipResult wav = DecodeClip(file, "all.wav", 0);
    ASSERT_TRUE(wav) << wav.error().message;
    EXPECT_EQ((*wav)->Floats(), asFloats);
}

// A float clip louder than full scale (decoders allow up to MAX_SAMPLE) keeps its peak and its shape,
// on a coarser step; bad values are silence.
TEST(ClipStorage, ALoudFloatClipKeepsItsPeak) {
    const std::vector<float> loud = {0.0f, 3.0f, -3.5f, 0.25f, std::nanf(""), -0.001f};
    const ClipPtr clip = AudioClip::Create("loud", loud, 1, 48000);
    const std::vector<float> back = clip->Floats();
    const float step = 3.5f / 32768;
    ASSERT_EQ(back.size(), loud.size());
    for (size_t i = 0; i < loud.size(); ++i)
        EXPECT_NEAR(back[i], std::isfinite(loud[i]) ? loud[i] : 0.0f, step) << "sample " << i;
}

// The mixer reads the 16-bit samples as the floats they stand for: a clip played at full volume,
// panned hard left, comes out as its samples (exactly, at the level a 16-bit file has).
TEST(ClipStorage, TheMixOfAClipIsItsSamples) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::vector<float> samples(size_t(4800 * channels));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(int(i * 37 % 2001) - 1000) / 4096.0f;
        const ClipPtr clip = AudioClip::Create("ramp", samples, channels, 48000);
        for (float pitch : {1.0f, 0.5f}) {
            SCOPED_TRACE(pitch);
            Mixer mixer;
            mixer.Play(clip, {.volume = 1, .pan = -1, .pitch = pitch});
            const std::vector<float> out = Step(mixer, 1000);
            for (int f = 0; f < 1000; f += 7) {
                float want;
                if (pitch == 1.0f) {
                    want = samples[size_t(f * channels)];
                } else {
                    // Halfway frames: the mean of the two neighbours.
                    const size_t a = size_t(f / 2), b = a + (f % 2);
                    want = 0.5f * (samples[a * size_t(channels)] + samples[b * size_t(channels)]);
                }
                const float gain = channels == 1 ? MonoPanGains(-1).left : StereoPanGains(-1).left;
                ASSERT_NEAR(out[size_t(2 * f)], want * gain, 1e-6) << "frame " << f;
            }
        }
    }
}

}  // namespace
}  // namespace bs::test
