/*
 * Gives the player sources that must fail or be refused: unplayable files, an absent clip asset,
 * malformed addresses and a port nobody listens on. Failures are watched from outside, through the
 * error log, the player's state and, for bad files, also the drawn frame and the mixer. The log
 * keeps counting through a test, so the test with several failing cases clears it for each one.
 * Errors are counted after stepping, which gives the player frames in which to fail.
 */
#include <fstream>

#include "engine/io/Resources.h"
#include "tests/engine/video/VideoFixture.h"

namespace bs::test {
namespace {

class VideoErrorTest : public VideoFixture {
protected:
    std::string WriteBytes(const std::string& name, const std::string& bytes) {
        std::string path = (folder / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file, so whoever opens the returned path finds it complete.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Every way a file can be unplayable: one error naming the file and why, nothing drawn or heard, no
// playing, and the frames go on.
TEST_F(VideoErrorTest, AFileThatCannotBePlayedGivesOneErrorAndPlaysNothing) {
    const std::string good = ReadBytes(WriteClip("good.mp4"));
    ASSERT_GT(good.size(), 2000u);
    std::string garbledPictures = good;  // the index intact, every coded picture and sound noise
    const size_t mdat = garbledPictures.find("mdat");
    const size_t moov = garbledPictures.find("moov");
    ASSERT_NE(mdat, std::string::npos);
    ASSERT_GT(moov, mdat) << "the writer puts the index after the data";
    // An MP4 box is a four-byte size, a four-byte tag and then its content. The loop starts after
    // the tag mdat and stops before the four size bytes in front of moov, so the box structure
    // stays whole and only the coded data is damaged.
    for (size_t i = mdat + 4; i + 4 < moov; ++i) garbledPictures[i] = char((i * 7919) >> 3);

    struct Case {
        const char* name;
        std::string bytes;  // empty with `write` false: the file does not exist
        bool write;
        const char* reason;  // a part of the reason the error must give
    };
    const Case cases[] = {
        {"missing.mp4", "", false, "No such file"},
        {"empty.mp4", "", true, "Invalid data"},
        {"noise.mp4", std::string(4096, '\x5a'), true, "Invalid data"},
        {"text.mp4", "this is not a video, just words in a file that ends in .mp4\n", true, "Invalid data"},
        {"cut.mp4", good.substr(0, good.size() / 3), true, ""},
        {"garbled.mp4", garbledPictures, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of one below is per case, so what the case before logged has to go first.
        log->Clear();
        std::string path = (folder / c.name).string();
        if (c.write) WriteBytes(c.name, c.bytes);
        VideoPlayer* player = MakePlayer(path);
        int errors = 0;
        player->errorReceived.AddListener([&] { ++errors; });
        player->Play();
        Step(30);
        player->Play();  // asking again changes nothing
        Step(30);
        EXPECT_EQ(log->Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains(LogLevel::Error, path));
        EXPECT_TRUE(log->Contains(LogLevel::Error, c.reason)) << player->Error();
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(player->HasError());
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_FALSE(player->IsPrepared());
        EXPECT_EQ(player->Frame(), -1);
        EXPECT_EQ(SeenNow().index, NO_VIDEO) << "the screen shows only the image's own colour";
        EXPECT_EQ(engine->Service<AudioSystem>().GetMixer().BusyVoices(), 0);
        // The cases share one screen image and one mixer, so the old player goes before the next
        // case starts. The step runs while the counter its listener refers to still exists.
        Object::Destroy(player->GetNode());
        Step();
    }
}

TEST_F(VideoErrorTest, AMissingClipAssetIsReportedOnceAndHasNoLength) {
    Node* n = MakeNode("Intro");
    auto* player = n->AddComponent<VideoPlayer>();
    player->SetPlayOnAwake(false);
    player->SetClip("video/NoSuchClip.mp4");
    EXPECT_EQ(player->Length(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u) << "asking for the length does not log";
    player->Play();
    Step(10);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "video/NoSuchClip.mp4"));
    EXPECT_FALSE(player->IsPlaying());
    // A new source clears the error.
    player->SetSource(VideoSource::Url);
    ASSERT_TRUE(player->SetUrl(WriteClip("fine.mp4")));
    EXPECT_FALSE(player->HasError());
    player->SetTargetImage(screen);
    player->Play();
    Step(3);
    EXPECT_TRUE(player->IsPlaying());
    // At 60 frames a second a 30 fps picture lasts two frames, so the third step draws picture (3
    // - 1) / 2 = 1.
    EXPECT_EQ(SeenNow().index, 1);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST_F(VideoErrorTest, OnlyAbsolutePathsAndFileOrWebAddressesAreTaken) {
    Node* n = MakeNode("Banner");
    auto* player = n->AddComponent<VideoPlayer>();
    player->SetPlayOnAwake(false);
    ASSERT_TRUE(player->SetUrl("/data/Banner.mp4"));
    struct Case {
        const char* url;
        bool taken;
    };
    for (Case c : {Case{"/data/Banner_buff.mp4", true}, Case{"file:///data/Banner.mp4", true},
                   Case{"https://example.org/promo.mp4", true}, Case{"http://127.0.0.1:8080/Promo.mp4", true},
                   Case{"", false}, Case{"Banner.mp4", false}, Case{"data/Banner.mp4", false}, Case{"/", false},
                   Case{"file://relative/Banner.mp4", false}, Case{"ftp://example.org/promo.mp4", false},
                   Case{"concat:/a.mp4|/b.mp4", false}, Case{"subfile,,start,0,end,0,,:/a.mp4", false},
                   Case{"pipe:0", false}, Case{"https://", false}}) {
        SCOPED_TRACE(c.url);
        // Read anew in each round, because an accepted URL replaces it. The accepted ones come
        // first, so each refusal is checked against the last accepted web address.
        const std::string before = player->Url();
        EXPECT_EQ(player->SetUrl(c.url), c.taken);
        EXPECT_EQ(player->Url(), c.taken ? std::string(c.url) : before) << "a refused URL leaves the old one";
    }
}

TEST_F(VideoErrorTest, AnHttpAddressIsReadThroughTheNetworkProtocolsOnly) {
    // Nothing listens on this loopback port: the open fails quickly with a reason, and only once.
    VideoPlayer* player = MakePlayer("http://127.0.0.1:9/Promo.mp4");
    player->Play();
    // How many frames the failing connection takes is not fixed, so the loop ends at the first
    // error and gives up after 300 frames.
    for (int i = 0; i < 300 && !player->HasError(); ++i) Step();
    EXPECT_TRUE(player->HasError());
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "http://127.0.0.1:9/Promo.mp4"));
}

}  // namespace
}  // namespace bs::test
