// The installed game's sounds (tools/flac): the build's FLAC set is its WAVs to the sample, one file for
// each and nothing else, and a conversion run again follows the tree it is made from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <set>

#include "engine/audio/ClipLoader.h"
#include "engine/content/WavFile.h"
#include "tools/flac/FlacEncoder.h"

namespace bs::flac {
namespace {

namespace fs = std::filesystem;

// Paths come back relative to root and without extension, so a WAV tree and a FLAC tree can be
// compared as equal sets: root/audio/loops/A.wav becomes audio/loops/A.
std::set<fs::path> Files(const fs::path& root, const std::string& extension) {
    std::set<fs::path> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == extension)
            out.insert(fs::relative(e.path(), root).replace_extension());
    return out;
}

TEST(FlacAssets, TheBuildsFlacSoundsAreItsWavsToTheSample) {
    const std::set<fs::path> wavs = Files(BS_SOUNDS_DIR, ".wav");
    ASSERT_GT(wavs.size(), 300u) << "the generated sounds";
    size_t files = 0;
    // Counts files of whatever extension, because the set comparison below sees only the .flac
    // ones and would miss a stray file of another kind.
    for (auto& e : fs::recursive_directory_iterator(BS_FLAC_SOUNDS_DIR)) files += e.is_regular_file();
    EXPECT_EQ(Files(BS_FLAC_SOUNDS_DIR, ".flac"), wavs);
    EXPECT_EQ(files, wavs.size()) << "nothing but the sounds";
    uint64_t wavBytes = 0, flacBytes = 0;
    for (const fs::path& sound : wavs) {
        // The extension is appended, not replaced: for a sound named a.b, replace_extension would
        // lose the .b.
        const fs::path wav = fs::path(BS_SOUNDS_DIR) / (sound.string() + ".wav");
        const fs::path flac = fs::path(BS_FLAC_SOUNDS_DIR) / (sound.string() + ".flac");
        ClipResult a = LoadClip(wav.string()), b = LoadClip(flac.string());
        ASSERT_TRUE(a) << a.error().message;
        ASSERT_TRUE(b) << b.error().message;
        ASSERT_EQ((*b)->Channels(), (*a)->Channels()) << sound;
        ASSERT_EQ((*b)->Samples(), (*a)->Samples()) << sound;
        // Pcm() holds raw values, so equal numbers mean equal sound only when the scales agree as
        // well.
        EXPECT_EQ((*a)->Scale(), (*b)->Scale()) << sound;
        // std::equal reads as many values from b as a has; the channel and length assertions above
        // must come first.
        EXPECT_TRUE(std::equal((*a)->Pcm().begin(), (*a)->Pcm().end(), (*b)->Pcm().begin())) << sound;
        wavBytes += fs::file_size(wav);
        flacBytes += fs::file_size(flac);
    }
    EXPECT_LT(flacBytes * 3, wavBytes) << "the point of it: at most a third of the size";
}

// Owns a fresh, uniquely named folder for one test and deletes it with all its contents when the
// test leaves scope, also after a failed assertion.
class TempTree {
public:
    TempTree() {
        std::string pattern = (fs::temp_directory_path() / "bs-flac-assets-XXXXXX").string();
        // mkdtemp overwrites the X's in place with the name it chose, so the pattern must be a
        // mutable string and root is taken from it afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
    }
    ~TempTree() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    fs::path root;
};

void WriteTone(const fs::path& path, size_t frames, double hz) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = float(0.4 * std::sin(2 * std::numbers::pi * hz * double(i) / 48000));
    fs::create_directories(path.parent_path());
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(content::WriteWav(path, {48000, content::ToPcm16(s)}));
}

// Only FLACs of the tree's WAVs land in the folder; a WAV gone from the tree takes its FLAC with it at the
// next run (and whatever else was left there); a float WAV, which FLAC cannot hold, fails by name.
TEST(FlacAssets, TheFolderFollowsTheTreeAndAFloatWavIsRefusedByName) {
    TempTree from, to;
    WriteTone(from.root / "audio/loops/A.wav", 4800, 440);
    WriteTone(from.root / "audio/notes/B.wav", 2400, 660);
    std::ofstream(from.root / "audio/notes/B.json") << "{}";
    fs::create_directories(to.root / "old");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // conversion runs.
    std::ofstream(to.root / "old/Left.flac") << "stale";
    ConversionReport r = ConvertAssets(from.root, to.root, 2);
    EXPECT_EQ(r.sounds, 2u);
    EXPECT_EQ(Files(to.root, ".flac"), (std::set<fs::path>{"audio/loops/A", "audio/notes/B"}));
    EXPECT_FALSE(fs::exists(to.root / "audio/notes/B.json"));
    EXPECT_FALSE(fs::exists(to.root / "old/Left.flac"));

    fs::remove(from.root / "audio/notes/B.wav");
    ConvertAssets(from.root, to.root, 2);
    EXPECT_EQ(Files(to.root, ".flac"), (std::set<fs::path>{"audio/loops/A"}));

    const std::vector<float> floats(480, 0.25f);
    const std::vector<uint8_t> wav = content::EncodeWav(floats, 1, 48000, content::WavSampleFormat::Float32);
    std::ofstream(from.root / "audio/Float.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    // Returning normally is the failure here: the conversion must throw, and the message must name
    // the file.
    try {
        ConvertAssets(from.root, to.root, 1);
        ADD_FAILURE() << "a float WAV was converted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Float.wav"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace bs::flac
