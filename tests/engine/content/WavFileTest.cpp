/*
 * Checks reading and writing of mono 16-bit PCM WAV data, in memory with EncodeWav and DecodeWav
 * and on disk with WriteWav and ReadWav, along with the conversion from float samples. Files the
 * encoder would not produce come from FileWith, which lets a test choose the format fields, the
 * data bytes and the chunk order. Failed reads are judged by the kind of their error and by a
 * message that names the file.
 */
#include "engine/content/WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/content/ByteIo.h"

namespace bs::content {
namespace {

TEST(WavFile, RoundTripsSamplesAndRate) {
    // The cases include a file with no samples at all and both ends of the 16-bit range, where a
    // slip in sign or byte order would show.
    const std::vector<WavAudio> cases = {
        {48000, {}},
        {48000, {0, 1, -1, 32767, -32768, 12345, -23456}},
        {44100, {100, -100, 0}},
        {8000, std::vector<int16_t>(1001, 7)},  // odd count of samples
    };
    for (const auto& audio : cases) {
        WavAudio back = DecodeWav(EncodeWav(audio)).value();
        EXPECT_EQ(back.sampleRate, audio.sampleRate);
        EXPECT_EQ(back.samples, audio.samples);
    }
}

TEST(WavFile, WritesTheCanonicalHeader) {
    auto bytes = EncodeWav({48000, {1, 2, 3}});
    // The header is 12 bytes for RIFF and WAVE, 24 for the fmt chunk and 8 for the data tag and
    // size, 44 in all. Three samples add 6 bytes.
    ASSERT_EQ(bytes.size(), 44u + 6u);
    ByteReader r(bytes);
    EXPECT_EQ(r.Tag("riff"), "RIFF");
    // The RIFF size leaves out its own tag and size field: 50 - 8 = 42.
    EXPECT_EQ(r.Le(4, "size"), bytes.size() - 8);
    EXPECT_EQ(r.Tag("wave"), "WAVE");
    EXPECT_EQ(r.Tag("fmt"), "fmt ");
    EXPECT_EQ(r.Le(4, "fmt size"), 16u);
    EXPECT_EQ(r.Le(2, "format"), 1u);
    EXPECT_EQ(r.Le(2, "channels"), 1u);
    EXPECT_EQ(r.Le(4, "rate"), 48000u);
    EXPECT_EQ(r.Le(4, "byte rate"), 96000u);
    EXPECT_EQ(r.Le(2, "align"), 2u);
    EXPECT_EQ(r.Le(2, "bits"), 16u);
    EXPECT_EQ(r.Tag("data"), "data");
    EXPECT_EQ(r.Le(4, "data size"), 6u);
}

// A hand-made file: extra chunks of odd size (with their pad byte) before and between fmt and data.
std::vector<uint8_t> FileWith(uint16_t format, uint16_t channels, uint16_t bits, std::vector<uint8_t> data,
                              bool fmtFirst = true) {
    std::vector<uint8_t> fmt, out;
    PutLe(fmt, format, 2);
    PutLe(fmt, channels, 2);
    PutLe(fmt, 22050, 4);
    // Bytes per second and, below, bytes per frame follow from the arguments, so the fields agree
    // with each other. Stereo at 16 bits gives 88200 and 4.
    PutLe(fmt, 22050u * channels * bits / 8, 4);
    PutLe(fmt, channels * bits / 8u, 2);
    PutLe(fmt, bits, 2);
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    PutTag(body, "LIST");
    // The size says 3 although 4 bytes follow, because a pad byte is not counted. A reader that
    // skipped only 3 would look for the next tag one byte early.
    PutLe(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // 3 bytes + pad
    auto putFmt = [&] {
        PutTag(body, "fmt ");
        PutLe(body, uint32_t(fmt.size()), 4);
        body.insert(body.end(), fmt.begin(), fmt.end());
    };
    // No pad byte is added after the data, so pass an even number of bytes when fmt is to follow
    // it.
    auto putData = [&] {
        PutTag(body, "data");
        PutLe(body, uint32_t(data.size()), 4);
        body.insert(body.end(), data.begin(), data.end());
    };
    if (fmtFirst) {
        putFmt();
        putData();
    } else {
        putData();
        putFmt();
    }
    PutTag(out, "RIFF");
    PutLe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(WavFile, SkipsUnknownChunksAndReadsLittleEndianSamples) {
    // The low byte comes first: 01 00 is 1, FF FF is -1 and 00 80 is 0x8000, which is -32768.
    WavAudio audio = DecodeWav(FileWith(1, 1, 16, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80})).value();
    EXPECT_EQ(audio.sampleRate, 22050);
    EXPECT_EQ(audio.samples, (std::vector<int16_t>{1, -1, -32768}));
}

TEST(WavFile, ReadsFmtAndDataInEitherOrder) {
    // With the data first, its bytes are met before the format that says how to read them, so the
    // decoder cannot depend on having seen fmt already.
    for (bool fmtFirst : {true, false}) {
        const Result<WavAudio> audio = DecodeWav(FileWith(1, 1, 16, {0x02, 0x00, 0xFE, 0xFF}, fmtFirst));
        ASSERT_TRUE(audio) << audio.error().message;
        EXPECT_EQ(audio->samples, (std::vector<int16_t>{2, -2})) << "fmt first: " << fmtFirst;
    }
}

TEST(WavFile, RejectsWhatIsNotMono16BitPcm) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
        ErrorKind kind;
    };
    auto wav = EncodeWav({48000, {1, 2, 3, 4}});
    // Five of the eight data bytes remain while the header still claims eight. "Half a sample"
    // differs in that its size of 3 is honest but does not divide into 16-bit samples.
    std::vector<uint8_t> truncated(wav.begin(), wav.end() - 3);
    std::vector<uint8_t> notRiff = wav;
    notRiff[0] = 'X';
    const std::vector<Case> cases = {
        {"stereo", FileWith(1, 2, 16, {0, 0, 0, 0}), "mono", ErrorKind::Unsupported},
        {"8-bit", FileWith(1, 1, 8, {0, 0}), "16-bit", ErrorKind::Unsupported},
        {"float", FileWith(3, 1, 32, {0, 0, 0, 0}), "not PCM", ErrorKind::Unsupported},
        {"half a sample", FileWith(1, 1, 16, {0, 0, 0}), "whole number", ErrorKind::Format},
        {"truncated data", truncated, "truncated", ErrorKind::Format},
        {"not RIFF", notRiff, "RIFF", ErrorKind::Format},
        {"empty", {}, "empty file", ErrorKind::Format},
    };
    for (const auto& c : cases) {
        const Result<WavAudio> audio = DecodeWav(c.bytes, "in.wav");
        ASSERT_FALSE(audio) << c.name << ": accepted";
        EXPECT_EQ(audio.error().kind, c.kind) << c.name;
        EXPECT_EQ(audio.error().message.rfind("in.wav: ", 0), 0u) << audio.error().message;
        EXPECT_NE(audio.error().message.find(c.reason), std::string::npos) << c.name << ": " << audio.error().message;
    }
}

TEST(WavFile, ReadErrorsNameTheFile) {
    auto path = std::filesystem::temp_directory_path() / "bs_wav_missing_for_test.wav";
    // A file left over from elsewhere would make the read succeed, so it is removed first.
    // Removing a path that does not exist is not an error.
    std::filesystem::remove(path);
    const Result<WavAudio> audio = ReadWav(path);
    ASSERT_FALSE(audio) << "read a missing file";
    EXPECT_EQ(audio.error().kind, ErrorKind::Io);
    EXPECT_NE(audio.error().message.find(path.string()), std::string::npos);
}

TEST(WavFile, FileRoundTrip) {
    auto path = std::filesystem::temp_directory_path() / "bs_wav_roundtrip_test" / "nested" / "a.wav";
    WavAudio audio{48000, {5, -5, 300}};
    // The test does not create the folders itself, so WriteWav has to make the missing parents.
    ASSERT_TRUE(WriteWav(path, audio));
    EXPECT_EQ(ReadWav(path).value().samples, audio.samples);
    // Two steps up from a.wav is bs_wav_roundtrip_test, so the whole tree made here goes.
    std::filesystem::remove_all(path.parent_path().parent_path());
}

TEST(WavFile, FloatToPcmRoundsAndClamps) {
    // The scale is 32767, rounded to nearest: 0.5 gives 16383.5 and becomes 16384, and 0.6 of a
    // step becomes 1. So -1.0 gives -32767, and -32768 appears only for input below that, such as
    // -2.0. NaN must become 0; it fails ordinary comparisons, so a clamp alone may let it through.
    const std::vector<float> in = {0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 0.5f, 1.0f / 32767.0f * 0.6f, -1e9f, std::numeric_limits<float>::quiet_NaN()};
    const std::vector<int16_t> expected = {0, 32767, -32767, 32767, -32768, 16384, 1, -32768, 0};
    EXPECT_EQ(ToPcm16(in), expected);
}

}  // namespace
}  // namespace bs::content
