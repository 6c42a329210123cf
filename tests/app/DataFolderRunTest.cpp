// The data folder as a person gives it: a relative --data-dir (or BANDSTAGE_DATA_DIR) is the folder under
// the one the player was started in, made absolute at once, so the promotion banner's video (whose path
// must be absolute) shows. The real local promotion server on loopback serves the descriptor and video.
#include "tests/app/PlayerRunFixture.h"
#include "tools/promo/PromoServer.h"

namespace bs {
namespace {

struct RelativeFolder {
    const char* name;
    const char* prefix;  // before the binary
    const char* option;  // after it
    friend void PrintTo(const RelativeFolder& f, std::ostream* os) { *os << f.prefix << f.option; }
};

class DataFolderRunTest : public PlayerRunTest, public ::testing::WithParamInterface<RelativeFolder> {};

TEST_P(DataFolderRunTest, ARelativeDataFolderIsMadeAbsoluteAndTheDownloadedBannerShows) {
    PromoServer server;
    ASSERT_TRUE(server.Start());
    server.SetVideo(ReadText(std::string(BS_BUILD_DIR) + "/assets/video/Promo.mp4"));
    ASSERT_GT(server.Video().size(), 1000u);
    // Windowed on SDL's dummy drivers: the frames follow the clock, so the download lands during the run.
    ASSERT_EQ(RunRaw(std::string(GetParam().option) + " --scene BannerDemo --seconds 4 --promotion-url " +
                         server.DescriptorUrl() + " --dump " + Path("banner.json"),
                     std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u BANDSTAGE_DATA_DIR SDL_VIDEODRIVER=dummy "
                                 "SDL_AUDIODRIVER=dummy ") +
                         GetParam().prefix),
              0)
        << Output();
    const std::string out = Output(), folder = Path("data");
    EXPECT_GE(server.VideoRequests(), 1) << out;
    EXPECT_NE(out.find("Video Downloaded in: " + folder + "/Banner"), std::string::npos) << out;
    EXPECT_EQ(out.find("UriIsBroken"), std::string::npos) << out;
    EXPECT_NE(out.find("Video should play: " + folder + "/Banner"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(folder + "/BannerInfo.json"));

    nlohmann::json dump = ReadJson(Path("banner.json"));
    const nlohmann::json* view = FindPath(dump, "Canvas/AdBanner");
    const nlohmann::json* video = FindPath(dump, "Canvas/AdBanner/Video");
    ASSERT_TRUE(view && video);
    EXPECT_EQ((*Component(*view, "AdBanner"))["fields"]["Url"], "https://store.example/bandstage-friends")
        << "the banner took the video and its store link";
    EXPECT_EQ((*Component(*video, "VideoPlayer"))["fields"]["url"].get<std::string>().rfind(folder + "/Banner", 0), 0u)
        << *video;
}

INSTANTIATE_TEST_SUITE_P(Given, DataFolderRunTest,
                         ::testing::Values(RelativeFolder{"Option", "", "--data-dir data"},
                                           RelativeFolder{"OptionWithDots", "", "--data-dir ./x/../data/"},
                                           RelativeFolder{"Environment", "BANDSTAGE_DATA_DIR=data", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs
