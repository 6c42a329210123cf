// The build's Ogg Vorbis converter (tools/ogg): sample-exact lengths for any clip, a complete mirrored
// asset tree with one form of each sound, the same bytes every run, and failures that name the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "engine/audio/ClipLoader.h"
#include "engine/content/WavFile.h"
#include "tools/ogg/OggAssets.h"

namespace bs::ogg {
namespace {

namespace fs = std::filesystem;

class TempTree {
public:
    TempTree() {
        std::string pattern = (fs::temp_directory_path() / "bs-ogg-assets-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
    }
    ~TempTree() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    fs::path root;
};

std::vector<float> Tone(size_t frames, double hz) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = float(0.4 * std::sin(2 * std::numbers::pi * hz * double(i) / 48000));
    return s;
}

void WriteTone(const fs::path& path, size_t frames, double hz) {
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(content::WriteWav(path, {48000, content::ToPcm16(Tone(frames, hz))}));
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Vorbis codes in blocks of 256 or 2048 frames; the stream's end position must cut every length
// exactly, shorter than one block, on a block boundary and one either side of it.
TEST(OggAssets, EveryLengthDecodesToExactlyItsFrames) {
    for (size_t frames : {size_t(1), size_t(2), size_t(255), size_t(1024), size_t(2047), size_t(2048), size_t(2049),
                          size_t(48000), size_t(384001)}) {
        const std::vector<float> tone = Tone(frames, 441);
        ClipResult r = DecodeClip(EncodeVorbis(tone, 1, 48000, VorbisOptions{}), "tone.ogg", 0);
        ASSERT_TRUE(r) << frames << ": " << r.error().message;
        EXPECT_EQ((*r)->Samples(), int64_t(frames)) << frames;
        EXPECT_EQ((*r)->Frequency(), 48000);
        if (frames >= 2048) {  // long enough to line up: the middle frame matches the tone's
            const size_t mid = frames / 2;
            EXPECT_NEAR((*r)->Floats()[mid], tone[mid], 0.02) << frames;
        }
    }
    // Coded as loops: the context around each is trimmed off again, on the same samples.
    for (size_t frames : {size_t(100), size_t(8191), size_t(8192), size_t(20000), size_t(384000)}) {
        // A whole number of periods, so the tone itself loops without a step.
        const std::vector<float> tone =
            Tone(frames, std::round(441.0 * double(frames) / 48000) * 48000 / double(frames));
        VorbisOptions loop;
        loop.loop = true;
        ClipResult r = DecodeClip(EncodeVorbis(tone, 1, 48000, loop), "loop.ogg", 0);
        ASSERT_TRUE(r) << frames << ": " << r.error().message;
        EXPECT_EQ((*r)->Samples(), int64_t(frames)) << "loop of " << frames;
        if (frames < 2048) continue;
        const std::vector<float> got = (*r)->Floats();
        for (size_t i : {size_t(0), frames / 2, frames - 1})
            EXPECT_NEAR(got[i], tone[i], 0.02) << "loop of " << frames << " at " << i;
    }
    const std::vector<float> stereo(2 * 1000, 0.25f);
    ClipResult r = DecodeClip(EncodeVorbis(stereo, 2, 44100, VorbisOptions{}), "stereo.ogg", 0);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Channels(), 2);
    EXPECT_EQ((*r)->Samples(), 1000);
}

TEST(OggAssets, BadInputIsRefusedWithAReason) {
    const std::vector<float> some(10, 0.1f);
    EXPECT_THROW(EncodeVorbis({}, 1, 48000, VorbisOptions{}), std::runtime_error);
    EXPECT_THROW(EncodeVorbis(some, 3, 48000, VorbisOptions{}), std::runtime_error);
    EXPECT_THROW(EncodeVorbis(std::vector<float>(11, 0.1f), 2, 48000, VorbisOptions{}), std::runtime_error);
}

TEST(OggAssets, TheTreeIsMirroredWithOneFormOfEachSound) {
    TempTree from, to;
    WriteTone(from.root / "audio/loops/A.wav", 4800, 220);
    WriteTone(from.root / "audio/loops/Long.wav", 96000, 250);  // 2 s: coded as a loop
    WriteTone(from.root / "audio/notes/B/60.wav", 2400, 262);
    fs::create_directories(from.root / "minigames");
    std::ofstream(from.root / "minigames/B.instrument.json") << R"({"PrimaryTrack": "audio/notes/B/60.wav"})";
    // A stale WAV from an earlier build in the target goes; the folder keeps one form of each sound.
    WriteTone(to.root / "audio/loops/A.wav", 10, 220);

    const ConversionReport r = ConvertAssets(from.root, to.root, VorbisOptions{}, 2);
    EXPECT_EQ(r.sounds, 3u);
    EXPECT_EQ(r.otherFiles, 1u);
    auto sizes = [](const fs::path& root, const char* extension) {
        uintmax_t sum = 0;
        for (const char* name : {"audio/loops/A", "audio/loops/Long", "audio/notes/B/60"})
            sum += fs::file_size(root / (std::string(name) + extension));
        return sum;
    };
    EXPECT_EQ(r.wavBytes, sizes(from.root, ".wav"));
    EXPECT_EQ(r.oggBytes, sizes(to.root, ".ogg"));
    EXPECT_FALSE(fs::exists(to.root / "audio/loops/A.wav"));
    EXPECT_FALSE(fs::exists(to.root / "audio/notes/B/60.wav"));
    EXPECT_EQ(ReadText(to.root / "minigames/B.instrument.json"), ReadText(from.root / "minigames/B.instrument.json"))
        << "data files keep naming the .wav";
    ClipResult a = LoadClip((to.root / "audio/loops/A.ogg").string());
    ASSERT_TRUE(a) << a.error().message;
    EXPECT_EQ((*a)->Samples(), 4800);
    EXPECT_EQ((*a)->Name(), "A");
    // A loop long enough is coded with its own ends around it and trimmed back to its frames.
    ClipResult loop = LoadClip((to.root / "audio/loops/Long.ogg").string());
    ASSERT_TRUE(loop) << loop.error().message;
    ASSERT_EQ((*loop)->Samples(), 96000);
    const std::vector<float> tone = Tone(96000, 250);
    const std::vector<float> got = (*loop)->Floats();
    for (size_t i : {size_t(0), size_t(1), size_t(100), size_t(48000), size_t(95998), size_t(95999)})
        EXPECT_NEAR(got[i], tone[i], 0.01) << "frame " << i;

    // The same sources give the same bytes, whatever the number of workers.
    TempTree again;
    ConvertAssets(from.root, again.root, VorbisOptions{}, 1);
    EXPECT_EQ(ReadText(again.root / "audio/loops/A.ogg"), ReadText(to.root / "audio/loops/A.ogg"));
    EXPECT_EQ(ReadText(again.root / "audio/notes/B/60.ogg"), ReadText(to.root / "audio/notes/B/60.ogg"));
}

TEST(OggAssets, AFileThatIsNoSoundIsNamed) {
    TempTree from, to;
    WriteTone(from.root / "audio/good.wav", 480, 440);
    fs::create_directories(from.root / "audio/bad");
    std::ofstream(from.root / "audio/bad/broken.wav") << "RIFF but nothing more";
    try {
        ConvertAssets(from.root, to.root, VorbisOptions{}, 2);
        FAIL() << "a broken WAV was converted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("audio/bad/broken.wav"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ConvertAssets(from.root / "missing", to.root, VorbisOptions{}, 1), std::runtime_error);
}

}  // namespace
}  // namespace bs::ogg
