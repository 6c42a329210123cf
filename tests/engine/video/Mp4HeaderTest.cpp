// The page's header reader against FFmpeg's: the game's own clips and the known fixture clip give the
// same size, rate, count and sound; damaged files are refused by both.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/video/Mp4Header.h"
#include "engine/video/VideoFile.h"
#include "tests/engine/video/VideoFixture.h"

namespace bs::test {
namespace {

namespace fs = std::filesystem;
const fs::path ASSETS = fs::path(BS_BUILD_DIR) / "assets";

// Reads the file as raw bytes. A file that cannot be opened gives an empty string and no error, so
// the caller checks the size before it cuts the contents up.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the bytes are written out before a
// reader opens the file. An existing file is replaced whole.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A failed ASSERT leaves this helper only, so the calling test goes on to its next clip.
// SCOPED_TRACE then names the clip that failed.
void ExpectSameAsFfmpeg(const std::string& path) {
    SCOPED_TRACE(path);
    VideoInfo ours, theirs;
    std::string error;
    ASSERT_TRUE(VideoFile::Inspect(path, theirs, error)) << error;
    ASSERT_TRUE(Mp4Header::Read(path, true, ours, error)) << error;
    EXPECT_EQ(ours.width, theirs.width);
    EXPECT_EQ(ours.height, theirs.height);
    EXPECT_EQ(ours.frameCount, theirs.frameCount);
    EXPECT_NEAR(ours.frameRate, theirs.frameRate, 1e-6);
    EXPECT_EQ(ours.hasAudio, theirs.hasAudio);
    EXPECT_NEAR(ours.Length(), theirs.Length(), 1e-9);
}

class Mp4HeaderTest : public VideoFixture {};

TEST_F(Mp4HeaderTest, AgreesWithFfmpegOnTheGamesClipsAndTheFixture) {
    ExpectSameAsFfmpeg((ASSETS / "video/Intro.mp4").string());
    ExpectSameAsFfmpeg((ASSETS / "video/Promo.mp4").string());
    for (bool sound : {true, false}) {
        KnownClip clip;
        clip.withSound = sound;
        // At 30 pictures a second, 45 pictures last 1.5 s and 37 last 1.2333... s, so the silent
        // clip also compares a length that is not a round number.
        clip.frames = sound ? 45 : 37;
        ExpectSameAsFfmpeg(WriteClip(sound ? "sound.mp4" : "silent.mp4", clip));
    }
}

TEST_F(Mp4HeaderTest, RefusesWhatFfmpegRefuses) {
    const std::string good = Bytes(ASSETS / "video/Promo.mp4");
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* name;
        std::string bytes;
        bool headerStillReads;  // the header alone is whole: only the index check refuses it
    };
    const size_t moov = good.find("moov");
    ASSERT_NE(moov, std::string::npos);
    // With moov ahead of mdat, the first half of the file can still hold the whole header and lose
    // only picture data. With moov behind it, the same cut takes the header away.
    const bool moovFirst = moov < good.find("mdat");
    // The last case keeps the four letters of moov and the 36 bytes after them, so the header is
    // found but ends early.
    const Case cases[] = {
        {"empty", "", false},
        {"text", std::string(2000, 'x'), false},
        {"zeros", std::string(good.size(), '\0'), false},
        {"a page", "<!doctype html><html><body>not a clip</body></html>", false},
        {"first half", good.substr(0, good.size() / 2), moovFirst},
        {"header cut", good.substr(0, moov + 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / "damaged.mp4";
        WriteBytes(path, c.bytes);
        VideoInfo info;
        std::string error, theirs;
        EXPECT_FALSE(VideoFile::Inspect(path.string(), info, theirs)) << "FFmpeg's reader takes it";
        EXPECT_FALSE(Mp4Header::Read(path.string(), true, info, error));
        EXPECT_FALSE(error.empty());
        // The same bytes are read again without the index check, so the result tells a broken
        // header from a whole header whose data is missing.
        EXPECT_EQ(Mp4Header::Read(path.string(), false, info, error), c.headerStillReads) << error;
    }
    VideoInfo info;
    std::string error;
    EXPECT_FALSE(Mp4Header::Read(folder.string(), true, info, error));
    EXPECT_EQ(error, "is a folder, not a file");
    EXPECT_FALSE(Mp4Header::Read((folder / "missing.mp4").string(), true, info, error));
}

}  // namespace
}  // namespace bs::test
