/*
 * Feeds DecodeOgg whole Ogg files held in memory and checks the clip or the error that comes back.
 * Two fixtures are read once for the suite and shared by the tests, so each test that damages or
 * joins streams works on its own copy. Intact streams are measured by pitch, level and frame
 * count, since a lossy codec does not return exact samples. Damaged ones must give an error that
 * can be read, and random damage comes from seeded generators so a failure repeats on the next
 * run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "AudioTestUtil.h"
#include "engine/audio/OggDecoder.h"

namespace bs::test {
namespace {

class OggDecoderTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one. The vectors live on the
    // heap until TearDownTestSuite deletes them.
    static void SetUpTestSuite() {
        s_mono = new std::vector<uint8_t>(ReadFixture("tone_1k_mono_48k.ogg"));
        s_stereo44 = new std::vector<uint8_t>(ReadFixture("tone_500_stereo_44k.ogg"));
    }
    static void TearDownTestSuite() {
        delete s_mono;
        delete s_stereo44;
    }
    static std::vector<uint8_t>* s_mono;
    static std::vector<uint8_t>* s_stereo44;
};
std::vector<uint8_t>* OggDecoderTest::s_mono = nullptr;
std::vector<uint8_t>* OggDecoderTest::s_stereo44 = nullptr;

TEST_F(OggDecoderTest, DecodesAMonoSineAtItsPitchAndLength) {
    const ClipResult r = DecodeOgg(*s_mono, "sounds/beep.ogg");
    ASSERT_TRUE(r) << r.error().message;
    // The clip's name is the path without its folder and extension.
    EXPECT_EQ((*r)->Name(), "beep");
    EXPECT_EQ((*r)->Channels(), 1);
    EXPECT_EQ((*r)->Frequency(), 48000);
    EXPECT_EQ((*r)->Samples(), 48000);
    const std::vector<float> s((*r)->Floats());
    EXPECT_NEAR(ZeroCrossingHz(s, 48000, 1000), 1000.0, 0.5);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The margin of 0.02 leaves
    // room for what lossy coding changes.
    EXPECT_NEAR(Rms(s, 1000), 0.5 / std::sqrt(2.0), 0.02);
}

TEST_F(OggDecoderTest, ResamplesStereoFrom44100) {
    const ClipResult r = DecodeOgg(*s_stereo44, "stereo.ogg", 48000);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Channels(), 2);
    EXPECT_EQ((*r)->Frequency(), 48000);
    EXPECT_EQ((*r)->Samples(), 24000);  // 22050 frames at 44.1 kHz
    const std::vector<float> all((*r)->Floats());
    EXPECT_NEAR(ZeroCrossingHz(Channel(all, 0), 48000, 500), 500.0, 0.5);
    EXPECT_NEAR(ZeroCrossingHz(Channel(all, 1), 48000, 500), 500.0, 0.5);

    // A target rate of 0 keeps the stream's own rate, so the 22050 frames come back unconverted.
    const ClipResult native = DecodeOgg(*s_stereo44, "stereo.ogg", 0);
    ASSERT_TRUE(native) << native.error().message;
    EXPECT_EQ((*native)->Frequency(), 44100);
    EXPECT_EQ((*native)->Samples(), 22050);
}

TEST_F(OggDecoderTest, BrokenInputsGiveAClearErrorWithThePath) {
    const std::vector<uint8_t>& good = *s_mono;
    std::mt19937 rng(3);
    std::vector<uint8_t> garbage(4096);
    for (auto& b : garbage) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> oggsGarbage = garbage;
    // With a valid page marker in front, the same noise gets past the "no 'OggS' page" check and
    // has to fail later, as a page that is cut short.
    std::memcpy(oggsGarbage.data(), "OggS", 4);
    std::vector<uint8_t> badVorbis = good;
    // An Ogg page header is 27 bytes plus one length byte here, so the packet starts at 28. Its
    // type byte comes first, then 'v' at 29, and the flipped byte at 30 is the 'o'.
    badVorbis[28 + 1 + 1] ^= 0xFF;  // the "vorbis" signature inside the first packet
    std::vector<uint8_t> junkBetween = good;
    junkBetween.insert(junkBetween.begin() + 3000, 5, 0x00);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty file"},
        {"garbage", garbage, "no 'OggS' page"},
        {"oggs_then_garbage", oggsGarbage, "cut short"},
        {"header_cut", std::vector<uint8_t>(good.begin(), good.begin() + 40), "cut short"},
        {"body_cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         "cut short"},
        {"bad_vorbis_header", badVorbis, "not an Ogg Vorbis stream"},
        {"junk_between_pages", junkBetween, "corrupt Ogg data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("assets/broken/") + c.name + ".ogg";
        const ClipResult r = DecodeOgg(c.bytes, path);
        EXPECT_FALSE(r);
        // rfind with start position 0 can match only at the very beginning, so this checks that
        // the message starts with the path.
        EXPECT_EQ(r.error().message.rfind(path + ": ", 0), 0u) << r.error().message;
        EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << r.error().message;
    }
}

TEST_F(OggDecoderTest, AStreamWithoutItsLastPageIsReportedAsTruncated) {
    const std::vector<uint8_t>& good = *s_mono;
    // Find where the last page starts and drop it: every remaining page is whole.
    size_t last = 0;
    // The last match wins. Writing the bound as i + 4 <= size keeps memcmp inside the buffer and
    // does not underflow on a short file.
    for (size_t i = 0; i + 4 <= good.size(); ++i)
        if (std::memcmp(good.data() + i, "OggS", 4) == 0) last = i;
    // An offset of 0 would leave an empty file, which fails for another reason than the one tested
    // here.
    ASSERT_GT(last, 0u);
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(last));
    const ClipResult r = DecodeOgg(cut, "cut.ogg");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().message.find("without its end-of-stream page"), std::string::npos) << r.error().message;
}

// Streams chained one after the other play one after the other; a second stream of another format, or
// pages of two streams interleaved, are refused.
TEST_F(OggDecoderTest, ChainedStreamsDecodeInTurn) {
    std::vector<uint8_t> twice = *s_mono;
    twice.insert(twice.end(), s_mono->begin(), s_mono->end());
    const ClipResult r = DecodeOgg(twice, "twice.ogg");
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Samples(), 2 * 48000);

    // One channel followed by two: a single clip cannot hold both.
    std::vector<uint8_t> mixed = *s_mono;
    mixed.insert(mixed.end(), s_stereo44->begin(), s_stereo44->end());
    const ClipResult m = DecodeOgg(mixed, "mixed.ogg");
    EXPECT_FALSE(m);
    EXPECT_NE(m.error().message.find("different formats"), std::string::npos) << m.error().message;
}

TEST_F(OggDecoderTest, SurvivesTruncationAndCorruptionAnywhere) {
    const std::vector<uint8_t>& good = *s_mono;
    // Starts with the empty file and stops short of the full size, so each prefix lacks at least
    // the last byte and must be refused.
    for (size_t n = 0; n < good.size(); n += 37) {
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<long>(n));
        const ClipResult r = DecodeOgg(prefix, "prefix.ogg");
        EXPECT_FALSE(r) << "prefix of " << n << " bytes";
        EXPECT_FALSE(r.error().message.empty());
    }
    std::mt19937 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<uint8_t> bytes = good;
        // The random value can equal the byte it replaces, which leaves the file intact. That is
        // why a successful decode is accepted below, as long as it holds frames.
        bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        const ClipResult r = DecodeOgg(bytes, "flipped.ogg");
        if (r)
            EXPECT_GT((*r)->Samples(), 0);
        else
            EXPECT_FALSE(r.error().message.empty());
    }
}

}  // namespace
}  // namespace bs::test
