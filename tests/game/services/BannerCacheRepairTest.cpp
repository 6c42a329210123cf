// Each of the three cache files damaged in each way a disk, a user or another program can leave it: the
// game goes on, says which file and why, never gives the player a broken video, and repairs itself.
#include <sys/stat.h>

#include "tests/game/services/BannerViewFixture.h"
#include "tests/support/CraftedMp4.h"

namespace bs::test {
namespace {

class BannerCacheRepairTest : public BannerViewFixture {
protected:
    void ClearData() {
        for (auto& f : data.Files()) std::filesystem::remove_all(data / f);
    }
};

enum class Damage { CutShort, Zeros, WrongTypes, Huge, Folder, Pipe };

struct Cell {
    const char* file;
    Damage damage;
    const char* reason;  // a part of the line that names the file
};

// What each damage writes in place of a good file (bytes given; nullopt: a folder or a pipe is made).
std::optional<std::string> Damaged(Damage damage, const std::string& good, bool descriptor) {
    switch (damage) {
        case Damage::CutShort:
            return good.substr(0, good.size() / 2);
        case Damage::Zeros:
            return std::string(good.size(), '\0');
        case Damage::WrongTypes:
            return descriptor ? std::string(R"({"VersionID": 1, "PlayMarketLink": ["x"], "VideoURI": null})")
                              : std::string(R"({"VersionID": "1", "note": "a descriptor where a video belongs"})");
        case Damage::Huge: {
            if (descriptor) return R"({"VersionID": "1", "pad": ")" + std::string(200'000, ' ') + "\"}";
            CraftedMp4 huge;
            huge.width = huge.height = 16000;
            huge.firstMacroblockOnly = true;
            return huge.Bytes();
        }
        case Damage::Folder:
        case Damage::Pipe:
            return std::nullopt;
    }
    return std::nullopt;
}

const char* DamageName(Damage d) {
    switch (d) {
        case Damage::CutShort:
            return "cut short";
        case Damage::Zeros:
            return "zeros";
        case Damage::WrongTypes:
            return "wrong types";
        case Damage::Huge:
            return "huge";
        case Damage::Folder:
            return "a folder";
        case Damage::Pipe:
            return "a named pipe";
    }
    return "";
}

TEST_F(BannerCacheRepairTest, EveryCacheFileDamagedEveryWayIsReportedNeverPlayedAndRepaired) {
    const Cell cells[] = {
        {"Banner.mp4", Damage::CutShort, "does not open as video"},
        {"Banner.mp4", Damage::Zeros, "does not open as video"},
        {"Banner.mp4", Damage::WrongTypes, "does not open as video"},
        {"Banner.mp4", Damage::Huge, "16000 x 16000, larger than 4096"},
        {"Banner.mp4", Damage::Folder, "is a folder, not a file"},
        {"Banner.mp4", Damage::Pipe, "is not a regular file"},
        {"Banner_buff.mp4", Damage::CutShort, "does not open as video"},
        {"Banner_buff.mp4", Damage::Zeros, "does not open as video"},
        {"Banner_buff.mp4", Damage::WrongTypes, "does not open as video"},
        {"Banner_buff.mp4", Damage::Huge, "16000 x 16000, larger than 4096"},
        {"Banner_buff.mp4", Damage::Folder, "is a folder, not a file"},
        {"Banner_buff.mp4", Damage::Pipe, "is not a regular file"},
        {"BannerInfo.json", Damage::CutShort, "banner descriptor"},
        {"BannerInfo.json", Damage::Zeros, "banner descriptor"},
        {"BannerInfo.json", Damage::WrongTypes, "banner descriptor"},
        {"BannerInfo.json", Damage::Huge, "at most 65536 are read"},
        {"BannerInfo.json", Damage::Folder, "is a folder, not a file"},
        {"BannerInfo.json", Damage::Pipe, "is not a regular file"},
    };
    int version = 0;
    for (const Cell& cell : cells) {
        const std::string name = std::string(cell.file) + ", " + DamageName(cell.damage);
        SCOPED_TRACE(name);
        ClearData();
        // A good cache of one version; for the buffer's cells, a newer video waiting in the buffer.
        const bool buffer = std::string(cell.file) == "Banner_buff.mp4";
        const std::string first = std::to_string(++version);
        SetPromotion(first);
        StartRun();
        std::string served = first;
        if (buffer) {
            served = std::to_string(++version);
            SetPromotion(served);
            StartRun();
            ASSERT_EQ(OnDisk(), ClipCacheOf(first, first, served));
        }
        ASSERT_EQ(OnDisk().video, ClipOf(first));

        const std::string path = data / cell.file;
        const std::string good = data.Read(cell.file);
        std::filesystem::remove(path);
        if (std::optional<std::string> bytes = Damaged(cell.damage, good, std::string(cell.file) == "BannerInfo.json"))
            data.Write(cell.file, *bytes);
        else if (cell.damage == Damage::Folder)
            std::filesystem::create_directory(path);
        else
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

        const int videos = server.VideoRequests();
        OpenBanner();
        Settle();
        for (int i = 0; i < 5; ++i) Step();

        // Says which file and why, on one line.
        bool said = false;
        for (const std::string& m : Messages())
            said = said || (m.find(path) != std::string::npos && m.find(cell.reason) != std::string::npos);
        EXPECT_TRUE(said) << ::testing::PrintToString(Messages());
        // Never a broken video: the player opened only files that play, and shows the served version.
        EXPECT_EQ(PlayerErrors(), 0u) << ::testing::PrintToString(Messages());
        EXPECT_EQ(ShownVersion(), served);
        EXPECT_EQ(TapOpens(), LinkOf(served)) << "the link of the video shown";
        EXPECT_LE(server.VideoRequests() - videos, 1) << "at most the damaged video fetched again";

        // Repaired: a complete cache of the served version, and the next start finds nothing to say.
        EXPECT_EQ(OnDisk(), ClipCacheOf(served, served)) << "in this run";
        OpenBanner();
        Settle();
        EXPECT_EQ(log->Count(LogLevel::Warning) + log->Count(LogLevel::Error), 0u)
            << ::testing::PrintToString(Messages());
        EXPECT_EQ(Logged("This Video Version Already Exists"), 1u);
        EXPECT_EQ(ShownVersion(), served);
        EXPECT_EQ(OnDisk(), ClipCacheOf(served, served));
    }
}

// The buffer's rename over the video fails (something that is not a file holds the video's name and
// cannot be cleared): both stay, the buffer plays with its own link, and the buffer is never lost.
TEST_F(BannerCacheRepairTest, AFailedSwapKeepsBothFilesAndPlaysTheBuffer) {
    SetPromotion("1");
    StartRun();
    SetPromotion("2");
    StartRun();
    ASSERT_EQ(OnDisk(), ClipCacheOf("1", "1", "2"));
    data.Remove("Banner.mp4");
    std::filesystem::create_directory(data / "Banner.mp4");
    data.Write("Banner.mp4/kept.txt", "someone's file");
    OpenBanner();
    Settle();
    EXPECT_GE(LoggedStarting("Couldn't replace the banner video with its buffer: " + (data / "Banner.mp4")), 1u)
        << ::testing::PrintToString(Messages());
    EXPECT_EQ(OnDisk().buffer, ClipOf("2")) << "the good buffer is kept";
    EXPECT_EQ(OnDisk().bufferVersion, "2");
    EXPECT_EQ(data.Read("Banner.mp4/kept.txt"), "someone's file");
    EXPECT_EQ(PlayerErrors(), 0u);
    EXPECT_EQ(ShownVersion(), "2");
    EXPECT_EQ(TapOpens(), LinkOf("2"));

    // Once the name is free again, the next start swaps the buffer in.
    std::filesystem::remove_all(data / "Banner.mp4");
    OpenBanner();
    Settle();
    EXPECT_EQ(OnDisk(), ClipCacheOf("2", "2"));
    EXPECT_EQ(ShownVersion(), "2");
}

// A cache written before each video kept its own descriptor: the one descriptor described the buffer.
TEST_F(BannerCacheRepairTest, AnOlderCacheWithOneDescriptorForTheBufferIsAdopted) {
    SetPromotion("1");
    StartRun();
    SetPromotion("2");
    StartRun();
    // The older layout: the buffer's descriptor in BannerInfo.json, none beside the buffer.
    std::filesystem::rename(data / "Banner_buff.json", data / "BannerInfo.json");
    const int videos = server.VideoRequests();
    OpenBanner();
    Settle();
    EXPECT_EQ(OnDisk(), ClipCacheOf("2", "2"));
    EXPECT_EQ(server.VideoRequests(), videos) << "version 2 is known to be cached";
    EXPECT_EQ(ShownVersion(), "2");
    EXPECT_EQ(TapOpens(), LinkOf("2"));
}

}  // namespace
}  // namespace bs::test
