#include <fstream>

#include "engine/ui/Button.h"
#include "engine/video/VideoPlayer.h"
#include "game/services/AdBanner.h"
#include "tests/game/services/PromoFixture.h"

namespace bs::test {
namespace {

std::string PromoClip() {
    std::ifstream in(BS_BUILD_DIR "/assets/video/Promo.mp4", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The banner demo scene (the menu's banner and its MoreGame loader) over the local server, which serves
// the generated promotion clip, a slightly different copy of it for each version.
class AdBannerTest : public PromoFixture {
protected:
    AdBannerTest() : clip(PromoClip()) { SetClip("1"); }

    void SetClip(const std::string& version) {
        server.SetVersion(version);
        server.SetVideo(ClipOf(version));
    }
    // Bytes after the end of an MP4 are ignored by readers: each version stays a playable clip.
    std::string ClipOf(const std::string& version) const { return clip + "version " + version; }

    void OpenBanner() {
        NewRun();
        InstallSceneFiles(*engine);
        ServiceSettings s;
        s.promotionUrl = server.DescriptorUrl();
        ServiceSettings::Set(s);
        Application::SetUrlHandler([this](const std::string& url) { opened.push_back(url); });
        log->Clear();
        ASSERT_TRUE(engine->Scenes().LoadScene("BannerDemo"));
        banner = engine->FindNode("AdBanner")->GetComponent<AdBanner>();
        player = engine->FindNode("Video")->GetComponent<VideoPlayer>();
    }
    void Tap() { banner->GetComponent<Button>()->Press(); }
    size_t Plays(const std::string& path) const { return Logged("Video should play: " + path); }

    std::string clip;
    AdBanner* banner = nullptr;
    VideoPlayer* player = nullptr;
    std::vector<std::string> opened;
};

TEST_F(AdBannerTest, TheGeneratedClipIsThere) { ASSERT_GT(clip.size(), 10000u) << "build bs_videos first"; }

TEST_F(AdBannerTest, OfflineTheCachedVideoPlaysAndATapOpensNothing) {
    StartRun();  // a first run caches version 1
    server.SetDescriptorFault(PromoFault::Refused);
    OpenBanner();
    Settle();
    EXPECT_EQ(Plays(data / "Banner.mp4"), 1u);
    EXPECT_EQ(player->Url(), data / "Banner.mp4");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(banner->SurfaceShown()) << "the banner shows once its video plays";
    EXPECT_EQ(banner->Url(), "") << "no descriptor in this run";
    Tap();
    Step();
    EXPECT_TRUE(opened.empty());
}

TEST_F(AdBannerTest, WithoutACachedVideoNothingPlaysUntilTheLoaderHasOne) {
    server.SetVideoFault(PromoFault::ServerError);
    OpenBanner();
    Settle();
    EXPECT_EQ(player->Url(), "");
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(banner->SurfaceShown()) << "no empty frame on the menu";

    // A tap before the descriptor has arrived opens nothing.
    server.SetVideoFault(PromoFault::None);
    server.SetDescriptorFault(PromoFault::Slow);
    OpenBanner();
    Tap();
    Step();
    EXPECT_TRUE(opened.empty());
    Settle();
}

// The buffer is swapped in before the file is chosen, so the player opens the newest video under the
// video's own name, which no later swap takes away.
TEST_F(AdBannerTest, ANewVersionRestartsPlaybackWithTheNewestVideo) {
    StartRun();
    SetClip("2");
    OpenBanner();
    Step();
    EXPECT_EQ(player->Url(), data / "Banner.mp4") << "the cached video starts at once";
    EXPECT_EQ(data.Read("Banner.mp4"), ClipOf("1"));
    Settle();
    EXPECT_EQ(Logged("Video Downloaded in: " + (data / "Banner_buff.mp4")), 1u);
    EXPECT_EQ(Logged("BannerSuccesfuly Replaced"), 1u) << "swapped in by the view, before it chose the file";
    EXPECT_GE(Plays(data / "Banner.mp4"), 1u) << "then the newest video";
    EXPECT_EQ(data.Read("Banner.mp4"), ClipOf("2"));
    EXPECT_FALSE(data.Has("Banner_buff.mp4"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    EXPECT_TRUE(player->IsPlaying());

    EXPECT_EQ(banner->Url(), "https://store.example/bandstage-friends");
    Tap();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/bandstage-friends"});
}

TEST_F(AdBannerTest, TwoReportsInARowPrepareOnce) {
    StartRun();
    OpenBanner();
    Settle();
    // A new file arrives: the player must prepare it again, over several frames.
    data.Write("Banner_buff.mp4", ClipOf("2"));
    log->Clear();
    BannerLoader* live = BannerLoader::Instance();
    live->OnBannerLoaded();
    live->OnBannerLoaded();  // stops the routine the first one started
    Settle();
    EXPECT_EQ(Plays(data / "Banner.mp4"), 1u);
    EXPECT_EQ(data.Read("Banner.mp4"), ClipOf("2"));
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(AdBannerTest, AfterDisableAndEnableANewVideoNoLongerRestartsPlayback) {
    StartRun();
    OpenBanner();
    Settle();
    ASSERT_EQ(Plays(data / "Banner.mp4"), 1u);
    banner->GetNode()->SetActive(false);
    banner->GetNode()->SetActive(true);
    SetClip("2");
    log->Clear();
    BannerLoader::Instance()->DownloadBanner();
    Settle();
    EXPECT_EQ(Logged("Video Downloaded in: " + (data / "Banner_buff.mp4")), 1u) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Plays(data / "Banner_buff.mp4"), 0u);
    EXPECT_EQ(player->Url(), data / "Banner.mp4");
}

// Links from the descriptor leave the game only when they are web or store links.
TEST_F(AdBannerTest, OnlyWebAndStoreLinksAreOpened) {
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"https://store.example/friends", true}, {"market://details?id=friends", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},          {"sh -c 'rm -rf ~'", false},           {"market://x; rm -rf ~", false},
    };
    int version = 1;
    for (const Case& c : cases) {
        server.SetStoreLink(c.link);
        SetClip(std::to_string(++version));  // a new promotion: its video comes with the link
        opened.clear();
        OpenBanner();
        Settle();
        EXPECT_EQ(banner->Url(), c.link);
        log->Clear();
        Tap();
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.link;
        EXPECT_EQ(Logged("UriIsBroken: " + std::string(c.link)), c.opens ? 0u : 1u)
            << c.link << ::testing::PrintToString(Messages());
    }
}

}  // namespace
}  // namespace bs::test
