/*
 * Builds WAV files byte by byte with WavBuilder, runs them through DecodeWav and checks the clip
 * or the error message. Two tables drive most of it: ValidCases lists layouts that must decode to
 * the same six samples, and BrokenCases lists files with one fault each and the words the error
 * must contain. The remaining tests cover rate conversion, samples outside the normal range, a
 * clip too short to survive conversion, and files cut or overwritten at many places. Most decodes
 * pass a rate of 0, which keeps the file's own rate, so samples can be compared one by one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "AudioTestUtil.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/WavDecoder.h"

namespace bs::test {
namespace {

// Six samples split evenly into 6 mono or 3 stereo frames. All are multiples of a quarter, which a
// float holds exactly, so the float cases can ask for a tolerance of zero.
const std::vector<float> RAMP = {0.0f, 0.25f, -0.5f, 0.75f, -1.0f, 0.5f};

struct ValidCase {
    const char* name;
    WavBuilder wav;
    int channels;
    // Largest error allowed per sample: one step of the integer format, or 0 for float input.
    float tolerance;
};

// Format code 1 is integer PCM and 3 is IEEE float. The sample rate is left at the builder's
// default, which the layout test expects to be 48000.
WavBuilder Make(uint16_t format, uint16_t channels, uint16_t bits, std::vector<uint8_t> data) {
    WavBuilder w;
    w.format = format;
    w.channels = channels;
    w.bits = bits;
    w.data = std::move(data);
    return w;
}

std::vector<ValidCase> ValidCases() {
    std::vector<ValidCase> cases;
    cases.push_back({"pcm16_mono", Make(1, 1, 16, Pcm16(RAMP)), 1, 1.0f / 32767});
    cases.push_back({"pcm16_stereo", Make(1, 2, 16, Pcm16(RAMP)), 2, 1.0f / 32767});
    cases.push_back({"pcm24_stereo", Make(1, 2, 24, Pcm24(RAMP)), 2, 1.0f / 8388607});
    cases.push_back({"float32_mono", Make(3, 1, 32, Float32(RAMP)), 1, 0.0f});
    // In the extensible layout the real format code sits in the sub-format GUID, so the decoder
    // has to look there to tell PCM from float.
    WavBuilder ext = Make(1, 2, 16, Pcm16(RAMP));
    ext.extensible = true;
    cases.push_back({"extensible_pcm16", ext, 2, 1.0f / 32767});
    WavBuilder extFloat = Make(3, 1, 32, Float32(RAMP));
    extFloat.extensible = true;
    cases.push_back({"extensible_float", extFloat, 1, 0.0f});
    // Unknown chunks before and after 'fmt ', one of odd size (padded), are skipped.
    WavBuilder chunks = Make(1, 1, 16, Pcm16(RAMP));
    // RIFF pads a chunk of odd size with one byte that its size field does not count. Stepping
    // over 7 or 13 bytes without the pad would read the next chunk's name one byte early.
    chunks.chunksBeforeFmt.push_back(Chunk("JUNK", std::vector<uint8_t>(7, 0xAB)));
    chunks.chunksBeforeData.push_back(Chunk("LIST", std::vector<uint8_t>(13, 0x11)));
    chunks.chunksBeforeData.push_back(Chunk("fact", {4, 0, 0, 0}));
    cases.push_back({"unknown_chunks", chunks, 1, 1.0f / 32767});
    // An 18-byte 'fmt ' (with cbSize) is as valid as the 16-byte one.
    WavBuilder fmt18 = Make(3, 2, 32, Float32(RAMP));
    fmt18.fmtSize = 18;
    cases.push_back({"fmt_18_bytes", fmt18, 2, 0.0f});
    // A trailing half frame is dropped, not an error.
    WavBuilder partial = Make(1, 2, 16, Pcm16(RAMP));
    // A stereo 16-bit frame takes 4 bytes. The data grows from 12 to 14 bytes, so 3 whole frames
    // remain and the last 2 bytes are left over.
    partial.data.push_back(0x12);
    partial.data.push_back(0x34);
    cases.push_back({"partial_last_frame", partial, 2, 1.0f / 32767});
    return cases;
}

TEST(WavDecoder, DecodesEverySupportedLayout) {
    for (const ValidCase& c : ValidCases()) {
        SCOPED_TRACE(c.name);
        const ClipResult r = DecodeWav(c.wav.Build(), std::string(c.name) + ".wav", 0);
        ASSERT_TRUE(r) << r.error().message;
        EXPECT_EQ((*r)->Channels(), c.channels);
        EXPECT_EQ((*r)->Frequency(), 48000);
        // Samples() counts frames, not single values: the six values make 3 in stereo.
        EXPECT_EQ((*r)->Samples(), static_cast<int64_t>(RAMP.size()) / c.channels);
        EXPECT_EQ((*r)->Name(), c.name);
        const auto data = (*r)->Floats();
        ASSERT_EQ(data.size(), RAMP.size());
        for (size_t i = 0; i < RAMP.size(); ++i) EXPECT_NEAR(data[i], RAMP[i], c.tolerance) << "sample " << i;
    }
}

TEST(WavDecoder, ResamplesToTheRequestedRate) {
    // One second at 24 kHz is 24000 frames. At 48 kHz it must become 48000 and still last one
    // second at the same pitch.
    WavBuilder w = Make(3, 1, 32, Float32(Sine(1000, 1.0, 0.5f, 24000)));
    w.rate = 24000;
    const ClipResult r = DecodeWav(w.Build(), "half_rate.wav", 48000);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Frequency(), 48000);
    EXPECT_EQ((*r)->Samples(), 48000);
    EXPECT_NEAR((*r)->Length(), 1.0, 1e-9);
    const std::vector<float> samples((*r)->Floats());
    EXPECT_NEAR(ZeroCrossingHz(samples, 48000), 1000.0, 0.5);
}

TEST(WavDecoder, NonFiniteFloatSamplesBecomeSilenceAndHugeOnesAreClamped) {
    const std::vector<float> bad = {0.5f, std::nanf(""), INFINITY, -0.25f, 3e38f, -3e38f, 1.5f};
    const ClipResult r = DecodeWav(Make(3, 1, 32, Float32(bad)).Build(), "nan.wav", 0);
    ASSERT_TRUE(r) << r.error().message;
    // NaN and infinity turn into 0, while finite values beyond the limit are held at MAX_SAMPLE.
    // 1.5 passes unchanged, so the limit is not full scale at 1.0.
    const std::vector<float> want = {0.5f, 0.0f, 0.0f, -0.25f, MAX_SAMPLE, -MAX_SAMPLE, 1.5f};
    // Kept at 16 bits, on a step wide enough for the clip's peak.
    const std::vector<float> got = (*r)->Floats();
    ASSERT_EQ(got.size(), want.size());
    // With a peak of MAX_SAMPLE, one 16-bit step is MAX_SAMPLE / 32768, and that is the error
    // allowed for every sample.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], MAX_SAMPLE / 32768) << "sample " << i;
}

struct BrokenCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;  // expected in the message
};

// Takes the bytes by value, so the caller's good file stays whole for the next case. A size beyond
// the end would pad with zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t size) {
    b.resize(size);
    return b;
}

// Each case starts from a fresh copy of the good file or a newly made one, so a fault never
// carries over into the next case. Keep the reset when adding a case, or its message may come from
// an earlier fault.
std::vector<BrokenCase> BrokenCases() {
    const WavBuilder good = Make(1, 1, 16, Pcm16(RAMP));
    const std::vector<uint8_t> goodBytes = good.Build();
    std::vector<BrokenCase> cases;
    cases.push_back({"empty", {}, "empty file"});
    cases.push_back({"riff_only", Cut(goodBytes, 4), "too short"});
    // The RIFF header takes 12 bytes and the chunk header 8, so a file of 30 bytes leaves 10 of
    // the 16 that 'fmt ' declares.
    cases.push_back({"truncated_header", Cut(goodBytes, 30), "declares 16 bytes but only 10 remain"});
    // Six 16-bit samples are 12 bytes at the end of the file; cutting 3 leaves 9.
    cases.push_back({"truncated_data", Cut(goodBytes, goodBytes.size() - 3), "'data' declares 12 bytes but only 9"});
    cases.push_back({"not_riff", std::vector<uint8_t>(64, 'x'), "no RIFF header"});
    std::vector<uint8_t> avi = goodBytes;
    // The RIFF type follows the 4-byte 'RIFF' tag and the 4-byte size, at offset 8.
    std::memcpy(avi.data() + 8, "AVI ", 4);
    cases.push_back({"riff_not_wave", avi, "RIFF type is 'AVI '"});

    WavBuilder w = good;
    // This size is so close to the 32-bit limit that adding even 16 to it in 32 bits would wrap to
    // 0. The message must still show it in full.
    w.dataSizeOverride = 0xFFFFFFF0;
    cases.push_back({"huge_data_size", w.Build(), "declares 4294967280 bytes"});
    w = good;
    // A bare chunk header with no body. Its little-endian size reads 0x7FFFFFFF, far more than the
    // file holds, so even a chunk that would be skipped has its size checked.
    w.chunksBeforeData.push_back({'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F});
    cases.push_back({"huge_unknown_chunk", w.Build(), "'LIST' declares"});
    w = good;
    w.fmtSize = 12;
    cases.push_back({"fmt_too_small", w.Build(), "needs at least 16"});
    w = good;
    w.format = 2;
    cases.push_back({"adpcm_format", w.Build(), "unsupported sample format code 2"});
    w = good;
    // 0x55 is 85; the message prints the code in decimal.
    w.format = 0x55;
    cases.push_back({"mp3_format", w.Build(), "unsupported sample format code 85"});
    w = good;
    w.channels = 6;
    cases.push_back({"six_channels", w.Build(), "6 channels"});
    w = good;
    w.channels = 0;
    cases.push_back({"zero_channels", w.Build(), "0 channels"});
    w = good;
    w.bits = 12;
    cases.push_back({"pcm12", w.Build(), "12-bit PCM"});
    // 16 bits are fine for PCM but not for float, so the bit depth has to be judged together with
    // the format code.
    w = Make(3, 1, 16, Pcm16(RAMP));
    cases.push_back({"float16", w.Build(), "16-bit float"});
    w = good;
    w.rate = 0;
    cases.push_back({"zero_rate", w.Build(), "sample rate 0"});
    w = good;
    w.rate = 0xFFFFFFFF;
    cases.push_back({"absurd_rate", w.Build(), "sample rate 4294967295"});
    w = good;
    // A mono 16-bit frame is 2 bytes, which a block align of 7 contradicts.
    w.blockAlign = 7;
    cases.push_back({"bad_block_align", w.Build(), "block align 7"});
    w = good;
    w.omitFmt = true;
    cases.push_back({"no_fmt", w.Build(), "no 'fmt ' chunk"});
    w = good;
    w.omitData = true;
    cases.push_back({"no_data", w.Build(), "no 'data' chunk"});
    w = good;
    // The 'data' chunk is still there but holds nothing, which gets a different message from a
    // missing one.
    w.data.clear();
    cases.push_back({"empty_data", w.Build(), "no audio frames"});
    w = good;
    w.extensible = true;
    std::vector<uint8_t> badGuid = w.Build();
    // The 'fmt ' body starts at 12 + 8 = 20 and its GUID at 24 within the body. Byte 30 is thus
    // the GUID's seventh, past the two that carry the format code.
    badGuid[12 + 8 + 30] ^= 0xFF;  // inside the sub-format GUID tail
    cases.push_back({"extensible_bad_guid", badGuid, "unknown sub-format"});
    // 8 bits at 1 kHz: 601 kB of file would decode to 601 s, 115 MB once at the mixer's rate.
    w = Make(1, 1, 8, std::vector<uint8_t>(601000, 0x80));
    // One byte per frame at 1000 frames a second makes 601 s, just one second over the limit.
    w.rate = 1000;
    cases.push_back(
        {"longer_than_ten_minutes", w.Build(), "the clip is 601 s long; the game takes clips of up to 600 s"});
    return cases;
}

TEST(WavDecoder, AClipThatResamplesToNoFrameIsRefused) {
    WavBuilder w = Make(1, 1, 16, Pcm16({0.5f}));
    // One frame at 768 kHz is 48000 / 768000 = 0.0625 of a frame at the mixer's rate, which rounds
    // to none.
    w.rate = 768000;
    const ClipResult r = DecodeWav(w.Build(), "blip.wav", MIXER_RATE);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error().message, "blip.wav: too short: no audio frame is left at 48000 Hz");
}

TEST(WavDecoder, BrokenInputsGiveAClearErrorWithThePath) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("assets/broken/") + c.name + ".wav";
        const ClipResult r = DecodeWav(c.bytes, path, 0);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error().message.rfind(path + ": ", 0), 0u) << r.error().message;
        EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << r.error().message;
    }
}

// Every prefix of a valid file, and files with random bytes overwritten, decode or fail cleanly
// (the sanitizer build turns any out-of-bounds read into a failure).
TEST(WavDecoder, SurvivesEveryTruncationAndRandomCorruption) {
    // 0.01 s is 480 stereo frames of 6 bytes, 2880 bytes of sound. That is small enough to try
    // every possible prefix.
    WavBuilder w = Make(1, 2, 24, Pcm24(Sine(440, 0.01, 0.5f, 48000, 2)));
    w.chunksBeforeData.push_back(Chunk("LIST", std::vector<uint8_t>(9, 1)));
    const std::vector<uint8_t> good = w.Build();
    size_t decoded = 0;
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        const ClipResult r = DecodeWav(prefix, "cut.wav", 0);
        if (r)
            ++decoded;
        else
            EXPECT_FALSE(r.error().message.empty());
    }
    // The 'data' chunk comes last, so even a file missing one byte holds less than it declares and
    // must be refused, not decoded short.
    EXPECT_EQ(decoded, 0u) << "a cut data chunk must be reported";

    std::mt19937 rng(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + static_cast<int>(rng() % 4);
        // The chunk headers end at byte 62 (12 + 24 + 18 + 8), so a range of 80 covers them all
        // and the first 18 bytes of sound.
        for (int k = 0; k < flips; ++k) bytes[rng() % 80] = static_cast<uint8_t>(rng());  // header region
        // Asking for 48000 instead of 0 sends files with an altered sample rate through the
        // conversion as well.
        const ClipResult r = DecodeWav(bytes, "flipped.wav", 48000);
        // Some overwrites do no harm, such as one inside the LIST body, so both outcomes are
        // accepted. A clip that does decode must have frames and at most two channels.
        if (r) {
            EXPECT_GT((*r)->Samples(), 0);
            EXPECT_LE((*r)->Channels(), 2);
        } else {
            EXPECT_FALSE(r.error().message.empty());
        }
    }
}

}  // namespace
}  // namespace bs::test
