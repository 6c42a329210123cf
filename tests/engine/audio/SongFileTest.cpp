#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/audio/ClipLoader.h"
#include "engine/audio/MixTap.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/OggVorbisEncoder.h"
#include "engine/audio/SongFile.h"

namespace bs {
namespace {

std::vector<float> Tone(size_t frames) {
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = 0.4f * std::sin(float(i) * 0.05f);
        out[2 * i + 1] = 0.3f * std::sin(float(i) * 0.031f);
    }
    return out;
}

// A song carries its sound to the frame and its stage, date and picture; whatever else sits in the
// folder under a song's name is told apart from it.
TEST(SongFileTest, ASongKeepsItsSoundAndTagsAndOtherFilesAreToldApart) {
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    const std::vector<float> tone = Tone(48000 + 123);
    const std::vector<uint8_t> song = EncodeSong(tone, 48000, {"Lava", "2027-01-04 09:30", png});

    auto tags = ReadSongTags(song, "song");
    ASSERT_TRUE(tags) << tags.error().message;
    EXPECT_EQ(tags->stage, "Lava");
    EXPECT_EQ(tags->date, "2027-01-04 09:30");
    EXPECT_EQ(tags->picture, png);
    auto clip = DecodeClip(song, "song");
    ASSERT_TRUE(clip) << clip.error().message;
    EXPECT_EQ((*clip)->Samples(), 48000 + 123);
    EXPECT_EQ((*clip)->Channels(), 2);

    const std::vector<uint8_t> loop = ogg::EncodeVorbis(tone, 2, 48000, {});  // an Ogg file, not a song
    const std::vector<uint8_t> cut(song.begin(), song.begin() + std::ptrdiff_t(song.size() * 2 / 3));
    const std::string text = "a grown-up's notes";
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } rows[] = {
        {"empty", {}, "not an Ogg file"},
        {"text", {text.begin(), text.end()}, "not an Ogg file"},
        {"cut short", cut, "cut short"},
        {"another Ogg file", loop, "no stage named"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto read = ReadSongTags(row.bytes, "x.ogg");
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().message.find(row.says), std::string::npos) << read.error().message;
        EXPECT_EQ(read.error().message.rfind("x.ogg: ", 0), 0u) << "names the file";
    }
}

TEST(SongFileTest, Base64RoundTripsAndRefusesWhatIsNot) {
    for (size_t n = 0; n < 8; ++n) {
        std::vector<uint8_t> bytes(n);
        for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(251 * i + 7);
        std::vector<uint8_t> back;
        const std::string text = EncodeBase64(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        ASSERT_TRUE(DecodeBase64(text, back)) << text;
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(EncodeBase64(std::vector<uint8_t>{'M', 'a', 'n'}), "TWFu");
    std::vector<uint8_t> out;
    for (const char* bad : {"TWF", "TW=u", "T*Fu", "===="}) EXPECT_FALSE(DecodeBase64(bad, out)) << bad;
}

// The tap copies exactly what the mixer hands out from the block after it is armed, stops at its
// length, and says where in the mixer's output it began.
TEST(SongFileTest, TheTapCopiesTheMixersOutputSampleForSample) {
    Mixer mixer;
    MixTap tap;
    mixer.SetTap(&tap);
    auto clip = AudioClip::Create("tone", Tone(48000), 2, 48000);
    mixer.Play(clip, {});
    mixer.EndFrame();
    std::vector<float> heard;
    std::vector<float> block(2 * 500);
    mixer.Render(block.data(), 500);  // before arming: not copied
    tap.Arm(1200);
    for (int i = 0; i < 4; ++i) {
        mixer.Render(block.data(), 500);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(tap.Full());
    EXPECT_EQ(tap.StartFrame(), 500);
    tap.Disarm();
    const std::vector<float> copied = tap.TakeSamples();
    ASSERT_EQ(copied.size(), 2u * 1200);
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), heard.begin()));
    EXPECT_GT(std::fabs(copied[2 * 1100]), 0.0f) << "the tone is in it";

    // Disarmed, later blocks leave it alone; armed again, it starts afresh.
    mixer.Render(block.data(), 500);
    EXPECT_EQ(tap.Frames(), 0);
    tap.Arm(100);
    mixer.Render(block.data(), 500);
    EXPECT_EQ(tap.Frames(), 100);
    EXPECT_EQ(tap.StartFrame(), 3000);
    tap.Disarm();
}

// Disarming while the audio thread renders never tears a block: what was copied is whole blocks,
// each equal to what the mixer rendered.
TEST(SongFileTest, DisarmingWhileTheAudioThreadRendersIsSafe) {
    for (int round = 0; round < 200; ++round) {
        Mixer mixer;
        MixTap tap;
        mixer.SetTap(&tap);
        tap.Arm(48000);
        std::atomic<bool> stop{false};
        std::thread audio([&] {
            std::vector<float> block(2 * 64);
            while (!stop.load()) mixer.Render(block.data(), 64);
        });
        while (tap.Frames() < 64 * (round % 5 + 1)) std::this_thread::yield();
        tap.Disarm();
        const int64_t frames = tap.Frames();
        EXPECT_EQ(frames % 64, 0);
        // The buffer changes hands at once, while the audio thread goes on rendering.
        const std::vector<float> taken = tap.TakeSamples();
        EXPECT_EQ(taken.size(), size_t(frames) * 2);
        EXPECT_EQ(std::count(taken.begin(), taken.end(), 0.0f), std::ptrdiff_t(taken.size())) << "silence, whole";
        const uint64_t rendered = mixer.RenderedFrames();
        while (mixer.RenderedFrames() < rendered + 4 * 64) std::this_thread::yield();
        EXPECT_EQ(tap.Frames(), 0) << "nothing lands after Disarm returns";
        stop.store(true);
        audio.join();
    }
}

}  // namespace
}  // namespace bs
