// The installed game's sounds are FLAC: decoded, a stream must give exactly the clip its WAV gives
// (same samples, same scale, same resampling), and a damaged or cut-short stream must be refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/ClipLoader.h"
#include "engine/audio/FlacDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "tools/flac/FlacEncoder.h"

namespace bs {
namespace {

// A tone with a little noise at full scale of `bits`, interleaved; channel c a different pitch.
std::vector<int32_t> Signal(size_t frames, int channels, int bits, int rate) {
    // Interleaved layout: frame i, channel c sits at i * channels + c, so the vector holds frames
    // * channels values.
    std::vector<int32_t> s(frames * size_t(channels));
    // The largest positive sample of that depth: 32767 for 16 bits, 127 for 8.
    const double peak = double((int64_t(1) << (bits - 1)) - 1);
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The unsigned arithmetic wraps by definition and the seed is fixed, so each run tests
            // the same samples.
            noise = noise * 1664525u + 1013904223u;
            const double tone = 0.8 * std::sin(2 * M_PI * (440.0 + 110.0 * c) * double(i) / rate);
            // The top 24 bits of the noise become a value in -0.5 to 0.5, scaled to at most 0.05
            // either way. With the 0.8 tone the sum stays within 0.85, inside the clamp.
            const double v = tone + 0.1 * (double(noise >> 8) / double(1u << 24) - 0.5);
            s[i * size_t(channels) + size_t(c)] = int32_t(std::lround(std::clamp(v, -1.0, 1.0) * peak));
        }
    return s;
}

// Appends the low `bytes` bytes of v, least significant first, as RIFF fields need. Negative
// samples keep their two's complement form: -2 in three bytes is FE FF FF.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The same samples as a PCM WAV file (8-bit stored unsigned, as WAV has it).
std::vector<uint8_t> Wav(const std::vector<int32_t>& samples, int channels, int bits, int rate) {
    // samples.size() already counts the values of both channels, so the data size multiplies by
    // bytes per sample only, while a block covers one frame: 6 bytes for 24-bit stereo.
    const uint32_t block = uint32_t(channels * bits / 8), data = uint32_t(samples.size()) * uint32_t(bits / 8);
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own eight leading bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's header make the 36.
    Put(w, 36 + data, 4);
    for (char c : std::string("WAVEfmt ")) w.push_back(uint8_t(c));
    Put(w, 16, 4);
    Put(w, 1, 2);
    Put(w, uint32_t(channels), 2);
    Put(w, uint32_t(rate), 4);
    Put(w, uint32_t(rate) * block, 4);
    Put(w, block, 2);
    Put(w, uint32_t(bits), 2);
    for (char c : std::string("data")) w.push_back(uint8_t(c));
    Put(w, data, 4);
    // Adding 128 maps the signed range -128..127 to 0..255.
    for (int32_t s : samples) Put(w, bits == 8 ? uint32_t(s + 128) : uint32_t(s), bits / 8);
    return w;
}

TEST(FlacDecoderTest, EveryLayoutDecodesToTheClipItsWavGives) {
    struct Case {
        int channels, bits, rate;
        size_t frames;
    };
    // An odd length, so the last block is a short one; 44.1 kHz is resampled like the WAV.
    const Case cases[] = {{1, 16, 48000, 48013}, {2, 16, 48000, 30001}, {1, 24, 48000, 9000},
                          {2, 8, 48000, 7777},   {1, 16, 44100, 22050}, {2, 24, 96000, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch, " + std::to_string(c.bits) + " bit, " + std::to_string(c.rate));
        const std::vector<int32_t> samples = Signal(c.frames, c.channels, c.bits, c.rate);
        const std::vector<uint8_t> flac = flac::EncodeFlac(samples, c.channels, c.bits, c.rate);
        const std::vector<uint8_t> wav = Wav(samples, c.channels, c.bits, c.rate);
        EXPECT_LT(flac.size(), wav.size());
        // Each stream is decoded twice: resampled to the mixer's rate, and with target 0, which
        // keeps the stream's own rate.
        for (int target : {MIXER_RATE, 0}) {
            // The bytes are FLAC although the name ends in .wav, so the extension must not decide
            // the decoder.
            ClipResult fromFlac = DecodeClip(flac, "sounds/tone.wav", target);
            ClipResult fromWav = DecodeWav(wav, "sounds/tone.wav", target);
            ASSERT_TRUE(fromFlac) << fromFlac.error().message;
            ASSERT_TRUE(fromWav) << fromWav.error().message;
            EXPECT_EQ((*fromFlac)->Name(), "tone");
            EXPECT_EQ((*fromFlac)->Channels(), c.channels);
            EXPECT_EQ((*fromFlac)->Frequency(), target ? target : c.rate);
            // An ASSERT, because the loop below indexes both buffers by the length of the first.
            ASSERT_EQ((*fromFlac)->Samples(), (*fromWav)->Samples());
            EXPECT_EQ((*fromFlac)->Scale(), (*fromWav)->Scale());
            const auto f = (*fromFlac)->Pcm(), w = (*fromWav)->Pcm();
            // Differences are counted, so a mismatch gives one failure with a total instead of one
            // per sample.
            size_t differ = 0;
            for (size_t i = 0; i < f.size(); ++i) differ += f[i] != w[i];
            EXPECT_EQ(differ, 0u) << "lossless: every sample as the WAV's";
        }
    }
}

// STREAMINFO's packed 64 bits after the frame sizes: rate (20), channels - 1 (3), bits - 1 (5), frames (36).
constexpr size_t PACKED = 4 + 4 + 10;
// Reads the field most significant byte first, as FLAC stores it. The stream must hold at least
// PACKED + 8 = 26 bytes.
uint64_t ReadPacked(const std::vector<uint8_t>& f) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = v << 8 | f[PACKED + i];
    return v;
}
// Takes the stream by value, so every patched case starts from an unchanged original.
std::vector<uint8_t> WritePacked(std::vector<uint8_t> f, uint64_t v) {
    for (size_t i = 0; i < 8; ++i) f[PACKED + i] = uint8_t(v >> (56 - 8 * i));
    return f;
}

TEST(FlacDecoderTest, ADamagedOrCutShortStreamIsRefusedWithTheReason) {
    const std::vector<uint8_t> good = flac::EncodeFlac(Signal(48000, 1, 16, 48000), 1, 16, 48000);
    // The undamaged stream must decode first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(DecodeFlac(good, "a.flac"));
    const uint64_t packed = ReadPacked(good);
    ASSERT_EQ(packed & ((uint64_t(1) << 36) - 1), 48000u) << "the header's frame count, where the test patches it";
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    auto flipped = good;
    // XOR with a nonzero mask is certain to change the byte, whatever its value was.
    flipped[good.size() / 2] ^= 0x5A;
    const uint64_t frameBits = (uint64_t(1) << 36) - 1;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ErrorKind kind;
        const char* reason;
    };
    // The patches clear a field and then set it: the channel field starts at bit 36 + 5 = 41 and
    // the rate at bit 44. Channels are stored less one, so a 2 there means three. The 96000 frames
    // are twice what the audio holds, and an hour is 172,800,000 frames, which still fits in 36
    // bits.
    const Case cases[] = {
        {"the magic alone", cut(4), ErrorKind::Format, "header"},
        {"cut inside its header", cut(20), ErrorKind::Format, "header"},
        {"cut in the middle of the audio", cut(good.size() / 2), ErrorKind::Format, "cut short"},
        {"its last byte missing", cut(good.size() - 1), ErrorKind::Format, ""},
        {"a byte changed in the audio", flipped, ErrorKind::Format, ""},
        {"a header longer than the audio", WritePacked(good, (packed & ~frameBits) | 96000), ErrorKind::Format,
         "cut short"},
        {"a header of an hour", WritePacked(good, (packed & ~frameBits) | (48000ull * 3600)), ErrorKind::Unsupported,
         "s long"},
        {"three channels", WritePacked(good, (packed & ~(uint64_t(7) << 41)) | (uint64_t(2) << 41)),
         ErrorKind::Unsupported, "3 channels"},
        {"a rate of 500 Hz", WritePacked(good, (packed & ~(uint64_t(0xFFFFF) << 44)) | (uint64_t(500) << 44)),
         ErrorKind::Format, "500 Hz"},
    };
    for (const Case& c : cases) {
        ClipResult r = DecodeClip(c.bytes, "sounds/a.flac");
        // Stops here on a wrongly accepted stream, since the lines below read the error.
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error().kind, c.kind) << c.what << ": " << r.error().message;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the clip's path.
        EXPECT_EQ(r.error().message.rfind("sounds/a.flac: ", 0), 0u) << c.what << ": " << r.error().message;
        EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << c.what << ": " << r.error().message;
    }
}

}  // namespace
}  // namespace bs
