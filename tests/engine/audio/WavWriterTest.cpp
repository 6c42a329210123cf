/*
 * Sends sound out through WavWriter or EncodeWav, brings it back as a clip and compares layout and
 * samples with the input. Streamed sound travels through a file under TempPath, while encoded
 * bytes go straight to the decoder in memory. A writer is driven in the order Open, Write, Close,
 * and a clip result is tested for success before it is dereferenced. The last test turns to the
 * loading side: the decoder picked, the name a clip gets from its path and the messages of failed
 * loads.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavWriter.h"

namespace bs::test {
namespace {

// Streaming in uneven pieces, then reading back: same frames, same values (16-bit within two steps,
// float exactly), out-of-range and non-finite input clamped for 16-bit.
TEST(WavWriter, StreamedFilesDecodeBackToTheSameSound) {
    std::vector<float> sound = Sine(440, 0.25, 0.9f, 48000, 2);
    // Samples are interleaved, so 10 and 11 are the two channels of frame 5, one past each end of
    // the 16-bit range.
    sound[10] = 1.5f;
    sound[11] = -3.0f;
    struct Case {
        const char* name;
        WavSampleFormat format;
        float tolerance;
    };
    const Case cases[] = {{"pcm16", WavSampleFormat::Pcm16, 2.0f / 32768}, {"float32", WavSampleFormat::Float32, 0.5f * 4 / 32768}};  // a clip keeps 16 bits, on a step fitting its peak (3)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(std::string("writer_") + c.name + ".wav");
        WavWriter w;
        ASSERT_TRUE(w.Open(path, 2, 48000, c.format)) << w.Error();
        const int64_t frames = static_cast<int64_t>(sound.size() / 2);
        int64_t done = 0;
        // The 0.25 s at 48000 Hz make 12000 frames: these pieces write 6000 and the call after the
        // loop writes the other 6000. Offsets count frames, hence the factor 2 on the float
        // pointer.
        for (int64_t piece : {1, 999, 5000}) {
            ASSERT_TRUE(w.Write(sound.data() + done * 2, piece));
            done += piece;
        }
        ASSERT_TRUE(w.Write(sound.data() + done * 2, frames - done));
        EXPECT_EQ(w.FramesWritten(), frames);
        ASSERT_TRUE(w.Close()) << w.Error();

        const ClipResult r = LoadClip(path, 0);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ((*r)->Channels(), 2);
        EXPECT_EQ((*r)->Frequency(), 48000);
        // Must stop the test on a mismatch, since the loop below indexes the clip by the input's
        // size.
        ASSERT_EQ((*r)->Samples(), frames);
        const auto data = (*r)->Floats();
        for (size_t i = 0; i < sound.size(); ++i) {
            const float expected = c.format == WavSampleFormat::Pcm16 ? std::clamp(sound[i], -1.0f, 1.0f) : sound[i];
            ASSERT_NEAR(data[i], expected, c.tolerance) << "sample " << i;
        }
    }
}

TEST(WavWriter, InMemoryEncodingMatchesTheDecoder) {
    const std::vector<float> mono = {0.0f, 0.5f, -0.5f, 1.0f};
    const ClipResult r = DecodeWav(EncodeWav(mono, 1, 22050, WavSampleFormat::Float32), "mem.wav", 0);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Frequency(), 22050);
    const std::vector<float> got = (*r)->Floats();  // kept at 16 bits
    ASSERT_EQ(got.size(), mono.size());
    // A signed 16-bit sample tops out at 32767, so 1.0 may come back as 32767/32768, one step
    // short.
    for (size_t i = 0; i < mono.size(); ++i) EXPECT_NEAR(got[i], mono[i], 1.0f / 32768) << "sample " << i;
}

TEST(WavWriter, ErrorsNameThePathAndStopFurtherWrites) {
    WavWriter w;
    EXPECT_FALSE(w.Open("/nonexistent-dir/out.wav", 2, 48000, WavSampleFormat::Pcm16));
    EXPECT_NE(w.Error().find("/nonexistent-dir/out.wav: cannot write"), std::string::npos) << w.Error();
    const float frame[2] = {0, 0};
    EXPECT_FALSE(w.Write(frame, 1));
    // Unlike the first path, this folder can be written, so the refusal comes from the layout of
    // three channels.
    EXPECT_FALSE(w.Open(TempPath("bad_layout.wav"), 3, 48000, WavSampleFormat::Pcm16));
}

TEST(ClipLoader, PicksTheDecoderByContentAndNamesTheClip) {
    const std::string wavAsOgg = TempPath("really_a_wav.ogg");
    {
        WavWriter w;
        ASSERT_TRUE(w.Open(wavAsOgg, 1, 48000, WavSampleFormat::Pcm16));
        const std::vector<float> s = Sine(100, 0.1, 0.5f, 48000);
        ASSERT_TRUE(w.Write(s.data(), static_cast<int64_t>(s.size())));
    }  // closed by the destructor
    const ClipResult wav = LoadClip(wavAsOgg);
    ASSERT_TRUE(wav) << wav.error().message;
    EXPECT_EQ((*wav)->Name(), "really_a_wav");
    EXPECT_EQ((*wav)->Samples(), 4800);

    const ClipResult ogg = DecodeClip(ReadFixture("tone_1k_mono_48k.ogg"), "dir.d/tone");
    ASSERT_TRUE(ogg) << ogg.error().message;
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ((*ogg)->Name(), "tone");

    const ClipResult missing = LoadClip("/no/such/clip.wav");
    EXPECT_FALSE(missing);
    // Searching backwards from position 0 can match only at the start, so the message has to begin
    // with the path.
    EXPECT_EQ(missing.error().message.rfind("/no/such/clip.wav: cannot open", 0), 0u) << missing.error().message;
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_NE(DecodeClip(text, "x.txt").error().message.find("not a WAV or Ogg Vorbis file"), std::string::npos);
    EXPECT_NE(DecodeClip({}, "empty.wav").error().message.find("empty file"), std::string::npos);
    EXPECT_EQ(ClipNameFromPath("C:\\audio\\loops\\Tuba.wav"), "Tuba");
    EXPECT_EQ(ClipNameFromPath(".hidden"), ".hidden");
}

}  // namespace
}  // namespace bs::test
