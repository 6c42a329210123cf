#include "tests/game/services/BannerViewFixture.h"

namespace bs::test {
namespace {

using AdBannerTest = BannerViewFixture;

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

// The loader's own check and the view's, started in the same frame of a first run, are one check.
TEST_F(AdBannerTest, AFirstRunWithTheBannerDownloadsTheVideoOnce) {
    for (int run = 0; run < 4; ++run) {
        data.Remove("Banner.mp4");
        data.Remove("BannerInfo.json");
        int videos = server.VideoRequests();
        OpenBanner();
        Settle();
        EXPECT_EQ(server.VideoRequests() - videos, 1) << "run " << run;
        EXPECT_FALSE(data.Has("Banner_buff.mp4")) << "run " << run << ": no second copy";
        EXPECT_EQ(ShownVersion(), "1") << "run " << run;
    }
}

// A video that arrived in the buffer during a run, then the menu opened again: the new view swaps the
// buffer in before it names the file, so the player never opens a name that a swap has taken away.
TEST_F(AdBannerTest, AfterAMidRunUpdateTheReopenedMenuStillPlays) {
    StartRun();
    OpenBanner();
    Settle();
    SetPromotion("2");
    BannerLoader::Instance()->DownloadBanner();
    Settle();
    ReopenMenu();
    Settle();
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(PlayerErrors(), 0u) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(banner->SurfaceShown()) << "not blank";
    EXPECT_EQ(ShownVersion(), "2") << ::testing::PrintToString(Messages());
    EXPECT_EQ(TapOpens(), LinkOf("2"));
}

// The cached video of one promotion plays while the server offers another whose video fails: a tap
// opens the store page of the promotion shown, not of the one offered.
TEST_F(AdBannerTest, ATapOpensTheLinkOfTheVideoShownNotOfTheNewestDescriptor) {
    SetPromotion("1");
    StartRun();
    SetPromotion("2");
    server.SetVideoFault(PromoFault::ServerError);
    OpenBanner();
    Settle();
    ASSERT_TRUE(banner->Loader()->HasBannerInfo()) << "this run's descriptor (version 2) has arrived";
    EXPECT_EQ(ShownVersion(), "1");
    EXPECT_EQ(TapOpens(), LinkOf("1"));
    EXPECT_EQ(banner->Url(), LinkOf("1"));

    // Its video arrives later in the run: video and link change together.
    server.SetVideoFault(PromoFault::None);
    BannerLoader::Instance()->DownloadBanner();
    Settle();
    EXPECT_EQ(ShownVersion(), "2");
    EXPECT_EQ(TapOpens(), LinkOf("2"));

    // The next run starts on it: offline, nothing opens; online, its own link.
    server.SetDescriptorFault(PromoFault::Refused);
    OpenBanner();
    Settle();
    EXPECT_EQ(ShownVersion(), "2");
    EXPECT_EQ(TapOpens(), "");
}

// Versions 1, 2 and 3 through restarts, a mid-run update and a damaged cache: each version downloaded
// once (counted at the server), the link always that of the video shown, the damage repaired at the
// next start.
TEST_F(AdBannerTest, AVersionSequenceDownloadsEachVersionOnceAndLinksTheVideoShown) {
    struct Step {
        const char* what;
        const char* serverVersion;
        bool restart;        // a new run of the game; else a check in the running one
        const char* damage;  // written over Banner.mp4 before the step ("" for none)
        int videoRequests;   // at the server, in total after the step
    };
    const Step steps[] = {
        {"first run", "1", true, "", 1},
        {"restart, same version", "1", true, "", 1},
        {"mid-run update", "2", false, "", 2},
        {"restart after the update", "2", true, "", 2},
        {"restart onto a new version", "3", true, "", 3},
        {"restart with the video zeroed", "3", true, "zeros", 4},
        {"restart with the video cut short", "3", true, "cut", 5},
        {"restart, repaired", "3", true, "", 5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        SetPromotion(step.serverVersion);
        if (std::string(step.damage) == "zeros") data.Write("Banner.mp4", std::string(8192, '\0'));
        if (std::string(step.damage) == "cut") data.Write("Banner.mp4", ClipOf("3").substr(0, clip.size() / 2));
        if (step.restart) {
            OpenBanner();
        } else {
            log->Clear();
            BannerLoader::Instance()->DownloadBanner();
        }
        Settle();
        EXPECT_EQ(server.VideoRequests(), step.videoRequests);
        EXPECT_EQ(ShownVersion(), step.serverVersion);
        EXPECT_EQ(TapOpens(), LinkOf(step.serverVersion));
        EXPECT_EQ(PlayerErrors(), 0u);
        EXPECT_EQ(OnDisk().video, ClipOf(step.serverVersion));
        EXPECT_EQ(OnDisk().version, step.serverVersion);
        if (*step.damage) {
            EXPECT_EQ(LoggedStarting("Banner cache: " + (data / "Banner.mp4") + " does not open as video ("), 1u);
        }
    }
}

}  // namespace
}  // namespace bs::test
