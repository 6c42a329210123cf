#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/ClipLoader.h"
#include "engine/render/Bitmap.h"

namespace bs {
namespace {

namespace fs = std::filesystem;

// Runs the real player binary headless, as a person would from the command line.
class PlayerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bandstage-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::string& args) {
        std::string cmd = std::string(BS_BUILD_DIR) + "/app/bandstage --headless --window 1920x1080 --data-dir " +
                          dir + " " + args + " > " + dir + "/out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    nlohmann::json ReadJson(const std::string& path) const {
        std::ifstream in(path);
        return nlohmann::json::parse(in);
    }
    // The dumped node that carries a component of this type whose field has this value.
    static const nlohmann::json* FindNode(const nlohmann::json& dump, const std::string& type, const std::string& field,
                                          const nlohmann::json& value) {
        for (auto& scene : dump["scenes"])
            for (auto& node : scene["nodes"])
                for (auto& c : node["components"])
                    if (c["type"] == type && c["fields"].contains(field) && c["fields"][field] == value) return &node;
        return nullptr;
    }
    static const nlohmann::json* FindPath(const nlohmann::json& dump, const std::string& path) {
        for (auto& scene : dump["scenes"])
            for (auto& node : scene["nodes"])
                if (node["path"] == path) return &node;
        return nullptr;
    }
    // World point -> window pixels (1920 x 1080, top-left origin): 108 pixels per world unit.
    static std::pair<int, int> Window(const nlohmann::json& node) {
        double x = node["position"][0].get<double>() * 108 + 960;
        double y = 540 - node["position"][1].get<double>() * 108;
        return {int(std::lround(x)), int(std::lround(y))};
    }
    static double Rms(const std::vector<float>& samples, size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to && i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }

    std::string dir;
};

TEST_F(PlayerRunTest, HeadlessRunWritesAPictureASoundAndADump) {
    // First run: where a musician and a spot stand once the carousel has appeared.
    ASSERT_EQ(Run("--scene NewYork --seconds 2 --dump " + Path("before.json")), 0);
    nlohmann::json before = ReadJson(Path("before.json"));
    const nlohmann::json* ukulele = FindNode(before, "CharacterBase", "CharacterType", 9);
    const nlohmann::json* spot = FindPath(before, "Canvas/Location/Spots/Spot3");
    ASSERT_TRUE(ukulele && spot);
    auto [cx, cy] = Window(*ukulele);
    auto [sx, sy] = Window(*spot);

    // Second run, the same start: drag it up onto the spot and let the band play.
    std::ofstream(Path("drop.txt")) << "wait 2\npress " << cx << " " << cy << "\nmove " << cx << " " << (cy - 200)
                                     << " 0.3\nmove " << sx << " " << sy << " 0.3\nrelease\nwait 2.5\n";
    ASSERT_EQ(Run("--scene NewYork --script " + Path("drop.txt") + " --screenshot " + Path("shot.png") +
                  " --record-audio " + Path("band.wav") + " --dump " + Path("after.json")),
              0);

    nlohmann::json after = ReadJson(Path("after.json"));
    const nlohmann::json* placed = FindNode(after, "CharacterBase", "CharacterType", 9);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ((*placed)["path"].get<std::string>().rfind("Canvas/Location/Spots/Spot3/Anchor/", 0), 0u)
        << (*placed)["path"];
    EXPECT_NE(FindPath(after, "Canvas/Carousel/Viewport/Content"), nullptr) << "the dump lists the nodes";

    BitmapResult shot = Bitmap::LoadPng(Path("shot.png"));
    ASSERT_TRUE(shot) << shot.error;
    EXPECT_EQ(shot.image.Width(), 1920);
    std::set<uint32_t> colours;
    const uint8_t* p = shot.image.Data();
    for (size_t i = 0; i < size_t(shot.image.Width()) * shot.image.Height(); i += 97)
        colours.insert(uint32_t(p[4 * i]) << 16 | uint32_t(p[4 * i + 1]) << 8 | p[4 * i + 2]);
    EXPECT_GT(colours.size(), 200u) << "a drawn scene, not a blank frame";

    ClipResult band = LoadClip(Path("band.wav"));
    ASSERT_TRUE(band) << band.error;
    std::vector<float> s(band.clip->Data().begin(), band.clip->Data().end());
    size_t rate = size_t(band.clip->Frequency()) * size_t(band.clip->Channels());
    EXPECT_LT(Rms(s, 0, rate * 2), 0.002) << "silent while every musician waits in the carousel";
    EXPECT_GT(Rms(s, rate * 3, rate * 5), 0.01) << "the placed musician plays";
}

TEST_F(PlayerRunTest, ScriptedSwipesEndOnTheExpectedPanel) {
    // The demo list: 700-wide panels, a swipe to the left moves on one panel, a swipe back returns.
    std::ofstream(Path("swipe.txt")) << "wait 0.5\npress 1100 370\nmove 700 370 0.15\nrelease\nwait 1.5\ndump "
                                      << Path("one.json") << "\npress 1100 370\nmove 700 370 0.15\nrelease\nwait 1.5\n"
                                      << "press 700 370\nmove 1100 370 0.15\nrelease\nwait 1.5\ndump " << Path("two.json")
                                      << "\n";
    ASSERT_EQ(Run("--scene ScrollerDemo --script " + Path("swipe.txt")), 0);
    auto target = [&](const char* file) {
        nlohmann::json d = ReadJson(Path(file));
        const nlohmann::json* list = FindPath(d, "Canvas/List");
        EXPECT_NE(list, nullptr);
        for (auto& c : (*list)["components"])
            if (c["type"] == "PanelGlider") return c["fields"]["CurrentPanel"].get<int>();
        return -1;
    };
    EXPECT_EQ(target("one.json"), 1);
    EXPECT_EQ(target("two.json"), 1) << "two swipes left and one right";
}

TEST_F(PlayerRunTest, BadArgumentsAndUnknownScenesFailWithAMessage) {
    EXPECT_NE(Run("--scene NoSuchStage --seconds 0.1"), 0);
    std::ifstream out(Path("out.txt"));
    std::stringstream text;
    text << out.rdbuf();
    EXPECT_NE(text.str().find("NoSuchStage"), std::string::npos);
    EXPECT_NE(Run("--window 12"), 0);
}

}  // namespace
}  // namespace bs
