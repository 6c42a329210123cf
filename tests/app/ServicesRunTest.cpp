#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/Analytics.h"
#include "engine/runtime/EngineSetup.h"
#include "game/GameTypes.h"
#include "game/services/Ads.h"
#include "game/services/Analytic.h"
#include "game/services/SceneSessionAnalytic.h"
#include "tests/support/CraftedMp4.h"
#include "tools/promo/PromoServer.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

const char* const STAGES[] = {"NewYork", "Lava", "Sea", "Christmas"};

// Every stage scene file carries the run's services and a session timer named after itself.
TEST(ServicesScenesTest, EveryStageTimesItselfAndTheFirstSetsUpAdsForTheRun) {
    RegisterGameTypes();
    LogCapture log;
    Ads::ResetRun();
    AdMediation::UseNoAds();
    {
        Engine engine;
        InstallEngineServices(engine);
        InstallSceneFiles(engine);
        for (const char* stage : STAGES) {
            ASSERT_TRUE(engine.Scenes().LoadScene(stage)) << stage;
            std::vector<std::string> names;
            for (Component* c : engine.LiveComponents())
                if (auto* s = dynamic_cast<SceneSessionAnalytic*>(c)) names.push_back(s->sceneName);
            // Comparing the whole list, not just looking for the name, also fails if the previous
            // stage's timer outlived its scene.
            EXPECT_EQ(names, std::vector<std::string>{stage}) << "one timer per stage, with its own name";
            Node* services = engine.FindNode("Services");
            ASSERT_NE(services, nullptr) << stage;
            EXPECT_NE(services->GetComponent<Analytic>(), nullptr) << stage;
            engine.Step(1.0f / 60);
            EXPECT_TRUE(Ads::IsSetUp());
        }
        // The first stage's services node is the one kept; the later copies went with their scenes.
        int kept = 0, ads = 0;
        for (Component* c : engine.LiveComponents())
            if (c && dynamic_cast<Ads*>(c)) {
                ++ads;
                for (auto& root : engine.Scenes().DontDestroyScene().Roots()) kept += root.get() == c->GetNode();
            }
        EXPECT_EQ(kept, 1);
        // Only the last stage is open here, so the count is its own copy plus the one kept from
        // the first stage. A total of 4 would mean the middle copies had leaked.
        EXPECT_EQ(ads, 2) << "the kept one and the open stage's own";
    }
    Analytics::JoinWorkers();  // the dependency checks' log lines land in this test's capture
    Ads::ResetRun();
    AdMediation::UseHouseAds();
}

// The player as a person runs it: analytics go to the data folder unless switched off.
class ServicesRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/bandstage-services-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Returns 0 only when the player exits with success. The redirect truncates out.txt, so
    // Read("out.txt") shows the latest run alone.
    int Run(const std::string& args) {
        std::string cmd = std::string(BS_BUILD_DIR) + "/app/bandstage --headless --data-dir " + dir + " " + args +
                          " > " + dir + "/out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    // A file that can't be opened gives an empty string, not an error.
    std::string Read(const std::string& name) const {
        std::ifstream in(dir + "/" + name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir;
};

TEST_F(ServicesRunTest, AnalyticsGoToTheDataFolderUnlessSwitchedOff) {
    ASSERT_EQ(Run("--scene Sea --seconds 2"), 0) << Read("out.txt");
    // parse accepts exactly one JSON value, so a second event line in the file would throw and
    // fail the test.
    auto line = nlohmann::json::parse(Read("analytics.jsonl"));
    EXPECT_EQ(line["name"], "SeaTimeSession");
    EXPECT_NEAR(line["parameters"]["sec"].get<double>(), 2.0, 0.02);

    ASSERT_EQ(Run("--scene BannerDemo --seconds 1"), 0);
    EXPECT_NE(Read("out.txt").find("Links Download Error"), std::string::npos) << "no promotion address set";

    // The earlier runs left this file behind; without removing it the check below would fail
    // whatever the switch did.
    fs::remove(dir + "/analytics.jsonl");
    ASSERT_EQ(Run("--scene Sea --seconds 1 --no-analytics"), 0);
    EXPECT_FALSE(fs::exists(dir + "/analytics.jsonl"));

    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the player starts.
    std::ofstream(dir + "/settings.json") << R"({"analytics": false})";
    ASSERT_EQ(Run("--scene Lava --seconds 1"), 0);
    EXPECT_FALSE(fs::exists(dir + "/analytics.jsonl")) << "the settings file switches it off too";
}

// The banner as a person meets it, through the player binary and the local promotion server: each version
// downloaded once (counted at the server), the newest one played under the video's name, a damaged video
// reported and fetched again. The player runs windowed (SDL's dummy drivers), in real time like a person's,
// for 2 s each: far longer than a download over loopback takes.
TEST_F(ServicesRunTest, ThePromotionBannerDownloadsEachVersionOnceAndRepairsItsCache) {
    PromoServer server;
    ASSERT_TRUE(server.Start());
    auto clipOf = [](const std::string& version) { return test::CraftedMp4{}.Bytes() + "version " + version; };
    auto serve = [&](const std::string& version) {
        server.SetVersion(version);
        server.SetVideo(clipOf(version));
    };
    const std::string args = "--scene BannerDemo --seconds 2 --no-analytics --promotion-url " + server.DescriptorUrl();
    auto runWindowed = [&] {
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                          std::string(BS_BUILD_DIR) + "/app/bandstage --data-dir " + dir + " " + args + " > " + dir +
                          "/out.txt 2>&1";
        return std::system(cmd.c_str());
    };
    struct Start {
        const char* what;
        const char* version;
        bool zeroVideo;
        int videoRequests;
        const char* says;
    };
    const Start runs[] = {
        {"first run", "1", false, 1, "Video Downloaded in: "},
        {"a new version", "2", false, 2, "BannerSuccesfuly Replaced"},
        {"the video zeroed", "2", true, 3, "does not open as video"},
        {"repaired", "2", false, 3, "This Video Version Already Exists"},
    };
    for (const Start& run : runs) {
        SCOPED_TRACE(run.what);
        serve(run.version);
        if (run.zeroVideo) std::ofstream(dir + "/Banner.mp4") << std::string(5000, '\0');
        ASSERT_EQ(runWindowed(), 0) << Read("out.txt");
        const std::string out = Read("out.txt");
        EXPECT_EQ(server.VideoRequests(), run.videoRequests) << out;
        EXPECT_NE(out.find(run.says), std::string::npos) << out;
        EXPECT_NE(out.find("Video should play: " + dir + "/Banner.mp4"), std::string::npos) << out;
        EXPECT_EQ(out.find("cannot play"), std::string::npos) << out;
        EXPECT_TRUE(Read("Banner.mp4") == clipOf(run.version)) << "the served clip, whole";
        EXPECT_FALSE(fs::exists(dir + "/Banner_buff.mp4"));
    }
    server.Stop();
}

}  // namespace
}  // namespace bs
