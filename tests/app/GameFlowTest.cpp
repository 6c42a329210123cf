#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/ClipLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameView.h"
#include "engine/core/Node.h"
#include "engine/video/VideoPlayer.h"
#include "game/GameTypes.h"

namespace bs {
namespace {

namespace fs = std::filesystem;
constexpr double FRAME = 1.0 / 60;
const char* STAGES[] = {"NewYork", "Lava", "Sea", "Christmas"};

// The whole game as a family meets it, through the real player binary run headless: the intro, the
// menu, a stage and back, with dumps along the way and the sound recorded.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bandstage-flow-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        if (!std::getenv("BS_KEEP_FLOW")) fs::remove_all(dir);
    }

    int Run(const std::string& args) {
        std::string cmd = std::string(BS_BUILD_DIR) + "/app/bandstage --headless --data-dir " + dir + "/data " + args +
                          " > " + dir + "/out.txt 2>&1";
        return std::system(cmd.c_str());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string Output() const {
        std::ifstream in(Path("out.txt"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(Path(name + ".json"));
        if (!in) return {};
        return nlohmann::json::parse(in);
    }
    static std::string ActiveScene(const nlohmann::json& d) { return d["scenes"][0]["name"]; }
    // The fields of the first component of this type on the node at path, or null.
    static const nlohmann::json* Fields(const nlohmann::json& d, const std::string& path, const std::string& type) {
        for (auto& scene : d["scenes"])
            for (auto& node : scene["nodes"])
                if (node["path"] == path)
                    for (auto& c : node["components"])
                        if (c["type"] == type) return &c["fields"];
        return nullptr;
    }
    // The loader of the transition under way (in the scene that survives loads), or null.
    static const nlohmann::json* Transition(const nlohmann::json& d) {
        for (auto& scene : d["scenes"])
            if (scene["name"] == "DontDestroyOnLoad")
                for (auto& node : scene["nodes"])
                    if (node["path"] == "Loader/Cover")
                        for (auto& c : node["components"])
                            if (c["type"] == "SceneLoader") return &c["fields"];
        return nullptr;
    }
    // The loading note of the transition under way, -1 without one.
    static float NoteAlpha(const nlohmann::json& d) {
        for (auto& scene : d["scenes"])
            if (scene["name"] == "DontDestroyOnLoad")
                for (auto& node : scene["nodes"])
                    if (node["path"] == "Loader/Cover/Loading")
                        for (auto& c : node["components"])
                            if (c["type"] == "RigRenderer") return c["fields"]["color"][3].get<float>();
        return -1;
    }
    static int CurrentPanel(const nlohmann::json& d) {
        const nlohmann::json* f = Fields(d, "Canvas/List", "PanelGlider");
        return f ? (*f)["CurrentPanel"].get<int>() : -1;
    }

    // The recording, mixed down to mono.
    std::vector<float> Recording(const std::string& file, int& rate) const {
        ClipResult r = LoadClip(Path(file));
        EXPECT_TRUE(r) << r.error().message;
        if (!r) return {};
        rate = (*r)->Frequency();
        int ch = (*r)->Channels();
        auto data = (*r)->Floats();
        std::vector<float> mono(data.size() / size_t(ch));
        for (size_t i = 0; i < mono.size(); ++i) {
            float s = 0;
            for (int c = 0; c < ch; ++c) s += data[i * size_t(ch) + size_t(c)];
            mono[i] = s / float(ch);
        }
        return mono;
    }
    static std::vector<float> MenuSound(const char* stage) {
        ClipResult r = LoadClip(std::string(BS_SOUNDS_DIR) + "/audio/menu/" + stage + ".wav");
        EXPECT_TRUE(r) << r.error().message;
        if (!r) return {};
        return (*r)->Floats();
    }
    // The first sample from `from` on where the sound rises out of silence.
    static size_t Onset(const std::vector<float>& s, size_t from) {
        for (size_t i = from; i < s.size(); ++i)
            if (std::abs(s[i]) > 0.01f) return i;
        return s.size();
    }
    // Which menu sound starts at `onset` (within half a frame of it), and how well it matches.
    static std::pair<int, double> Identify(const std::vector<float>& rec, size_t onset, int rate) {
        const size_t span = size_t(rate) / 2, reach = size_t(rate) / 120;
        int best = -1;
        double bestScore = 0;
        for (int k = 0; k < 4; ++k) {
            std::vector<float> clip = MenuSound(STAGES[k]);
            for (size_t lag = onset > reach ? onset - reach : 0; lag <= onset + reach; ++lag) {
                double xy = 0, xx = 0, yy = 0;
                for (size_t i = 0; i < span && lag + i < rec.size() && i < clip.size(); ++i) {
                    xy += double(rec[lag + i]) * clip[i];
                    xx += double(rec[lag + i]) * rec[lag + i];
                    yy += double(clip[i]) * clip[i];
                }
                double score = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
                if (score > bestScore) bestScore = score, best = k;
            }
        }
        return {best, bestScore};
    }

    // The transition a tap starts, checked against the loader's timeline at every dump: the level rises
    // for 1 s, the next scene loads, the cover holds until the level is back at 1, the loading note hides
    // below 1.1, and the cover is gone below 0. `frames` counts frames since the tap's first one.
    static void ExpectTimeline(const nlohmann::json& d, int frames, const std::string& from, const std::string& to) {
        SCOPED_TRACE("frame " + std::to_string(frames) + " of the transition");
        // The load starts in the frame whose level passes 1, and lands in the next.
        const int loadFrame = 61, landed = 62;
        const nlohmann::json* loader = Transition(d);
        auto levelNear = [&](double expected) {
            ASSERT_NE(loader, nullptr);
            EXPECT_NEAR((*loader)["_alpha"].get<double>(), expected, FRAME + 1e-3);
        };
        if (frames < loadFrame - 1) {
            EXPECT_EQ(ActiveScene(d), from);
            levelNear(frames * FRAME);
            EXPECT_EQ(NoteAlpha(d), 0) << "the note hides while the cover fades in";
        } else if (frames > landed + 1 && frames < landed + 53) {
            EXPECT_EQ(ActiveScene(d), to);
            levelNear(2 - (frames - loadFrame + 1) * FRAME);
            EXPECT_EQ(NoteAlpha(d), 1) << "the note shows while the next scene loads and a moment after";
        } else if (frames > landed + 55 && frames < landed + 118) {
            EXPECT_EQ(ActiveScene(d), to);
            levelNear(2 - (frames - loadFrame + 1) * FRAME);
            EXPECT_EQ(NoteAlpha(d), 0) << "hidden once the level is below 1.1";
        } else if (frames > landed + 122) {
            EXPECT_EQ(ActiveScene(d), to);
            EXPECT_EQ(loader, nullptr) << "the cover is gone";
        }
    }

    // The intro video's own length, as the game's video player reads it from the file.
    static double IntroLength() {
        RegisterGameTypes();
        Engine engine;
        auto* video = Node::Create("Video")->AddComponent<VideoPlayer>();
        video->SetPlayOnAwake(false);
        video->SetClip("video/Intro.mp4");
        return video->Length();
    }

    std::string dir;
};

struct FlowCase {
    const char* name;
    int width, height;
    const char* stageScene;
    friend void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class WholeGameTest : public GameFlowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(WholeGameTest, IntroMenuStageAndBackToTheStagesPanel) {
    const FlowCase& c = GetParam();
    // From the menu on the banner ad shows at the bottom (150 UI units of the window's 1080) and the
    // game lays itself out above it: the view is the window less the strip, its top the window's.
    const double viewHeight = c.height - std::ceil(150 * c.height / 1080.0);
    const double scale = viewHeight / 1080.0;  // window pixels per UI unit (the canvas is 1080 tall)
    auto X = [&](double ui) { return int(std::lround(c.width / 2.0 + ui * scale)); };
    auto Y = [&](double ui) { return int(std::lround(viewHeight / 2.0 - ui * scale)); };
    const double intro = IntroLength();
    ASSERT_GT(intro, 1.0) << "the intro video has a length";
    // Dumps around each moment; the tap on the panel is followed frame by frame at chosen offsets.
    const double tapOffsets[] = {0.5, 0.95, 1.1, 1.5, 1.85, 2.0, 2.5, 3.0, 3.1};
    std::ofstream script(Path("flow.txt"));
    script << "wait " << intro - 0.1 << "\ndump " << Path("intro-end.json") << "\nwait 0.2\ndump "
           << Path("handover.json") << "\nwait " << 2.4 << "\ndump " << Path("menu.json")
           << "\nwait 3\n"
           // One long swipe to the left, from right of the first panel to left of it: two panels on.
           << "press " << X(470) << " " << Y(30) << "\nmove " << X(-700) << " " << Y(30) << " 0.2\nrelease\n"
           << "dump " << Path("released.json") << "\nwait 2\ndump " << Path("panel2.json") << "\n"
           << "press " << X(0) << " " << Y(30) << "\nrelease\n";
    double at = 0;
    for (double o : tapOffsets) {
        script << "wait " << o - at << "\ndump " << Path("tap-" + std::to_string(int(o * 100)) + ".json") << "\n";
        at = o;
    }
    script << "wait 1\nscreenshot " << Path("stage.png") << "\n"
           << "press " << int(std::lround(115 * scale)) << " " << int(std::lround(115 * scale)) << "\nrelease\n"
           << "wait 1.5\ndump " << Path("back.json") << "\nwait 2\ndump " << Path("menu-again.json") << "\n";
    script.close();
    ASSERT_EQ(Run("--window " + std::to_string(c.width) + "x" + std::to_string(c.height) + " --script " +
                  Path("flow.txt") + " --record-audio " + Path("flow.wav")),
              0)
        << Output();

    // The intro plays its video's length, then its loader starts fading.
    nlohmann::json introEnd = Dump("intro-end"), handover = Dump("handover");
    EXPECT_EQ(ActiveScene(introEnd), "Intro");
    const nlohmann::json* introLoader = Fields(introEnd, "Loader/Cover", "SceneLoader");
    ASSERT_NE(introLoader, nullptr);
    EXPECT_EQ((*introLoader)["_alpha"], 0.0) << "still playing the video";
    ASSERT_NE(Transition(handover), nullptr) << "handed over to the loader";
    EXPECT_NEAR((*Transition(handover))["_alpha"].get<double>(), 0.1, 2 * FRAME);

    // The menu opens at panel 0 with panel 0's sound.
    nlohmann::json menu = Dump("menu");
    EXPECT_EQ(ActiveScene(menu), "MainMenu");
    EXPECT_EQ(CurrentPanel(menu), 0);
    ASSERT_NE(Fields(menu, "Loader/Cover", "SceneLoader"), nullptr);
    EXPECT_EQ((*Fields(menu, "Loader/Cover", "SceneLoader"))["LastScene"], "") << "the menu consumed it";
    int rate = 0;
    std::vector<float> rec = Recording("flow.wav", rate);
    ASSERT_GT(rate, 0);
    // The video's sound plays to its end, then the cover fades in over a silent picture.
    auto rms = [&](double from, double to) {
        double sum = 0;
        for (size_t i = size_t(from * rate); i < size_t(to * rate) && i < rec.size(); ++i)
            sum += double(rec[i]) * rec[i];
        return std::sqrt(sum / ((to - from) * rate));
    };
    EXPECT_GT(rms(intro - 1, intro - 0.5), 0.005) << "the intro's sound";
    EXPECT_LT(rms(intro + 0.05, intro + 1), 1e-4) << "over when the video is";
    size_t menuStart = Onset(rec, size_t((intro + 0.05) * rate));
    // The intro's loader loads the menu 1 s after the video (plus the frame the level passes 1).
    EXPECT_NEAR(double(menuStart) / rate, intro + 1 + 2 * FRAME, 2 * FRAME);
    auto [first, firstScore] = Identify(rec, menuStart, rate);
    EXPECT_EQ(first, 0) << "panel 0's sound";
    EXPECT_GT(firstScore, 0.9);

    // The swipe: still panel 0 at the release, panel 2 and its sound on arrival.
    nlohmann::json released = Dump("released"), panel2 = Dump("panel2");
    EXPECT_EQ(CurrentPanel(released), 0);
    EXPECT_EQ(CurrentPanel(panel2), 2);
    double releaseTime = intro + 0.1 + 0.2 + 2.4 + 3 + 0.2;
    size_t arrival = Onset(rec, size_t((releaseTime)*rate));
    EXPECT_GT(double(arrival) / rate, releaseTime + 2 * FRAME) << "on arrival, not at the release";
    EXPECT_LT(double(arrival) / rate, releaseTime + 1.0);
    auto [second, secondScore] = Identify(rec, arrival, rate);
    EXPECT_EQ(second, 2) << "panel 2's sound";
    EXPECT_GT(secondScore, 0.9);

    // The tap fades into the stage (the tablet layout on narrow screens) along the loader's timeline.
    nlohmann::json firstTap = Dump("tap-50");
    ASSERT_NE(Transition(firstTap), nullptr);
    int tapFrames = int(std::lround((*Transition(firstTap))["_alpha"].get<double>() / FRAME));
    EXPECT_NEAR(tapFrames, 30, 2) << "the fade began with the tap";
    for (double o : tapOffsets) {
        nlohmann::json d = Dump("tap-" + std::to_string(int(o * 100)));
        ExpectTimeline(d, tapFrames + int(std::lround((o - 0.5) * 60)), "MainMenu", c.stageScene);
    }
    nlohmann::json stage = Dump("tap-310");
    const nlohmann::json* stageLoader = Fields(stage, "Loader/Cover", "SceneLoader");
    ASSERT_NE(stageLoader, nullptr);
    EXPECT_EQ((*stageLoader)["LastScene"], c.stageScene);

    // The back control leads to the menu, opened at the stage's panel; LastScene is used up.
    nlohmann::json back = Dump("back"), again = Dump("menu-again");
    EXPECT_EQ(ActiveScene(back), "MainMenu");
    EXPECT_EQ(CurrentPanel(back), 2);
    EXPECT_EQ(CurrentPanel(again), 2);
    ASSERT_NE(Fields(again, "Loader/Cover", "SceneLoader"), nullptr);
    EXPECT_EQ((*Fields(again, "Loader/Cover", "SceneLoader"))["LastScene"], "");
    EXPECT_EQ(Transition(again), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeGameTest,
                         ::testing::Values(FlowCase{"Wide", 1920, 1080, "Sea"},
                                           FlowCase{"Tablet", 1024, 768, "SeaPad"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every stage in one run, as a family goes through them: the intro, the menu, then for each stage its
// panel tapped, a small band placed, the mini-game opened by a drop on the game's spot and closed by its
// own back button, and the stage's back arrow to the menu, which then swipes on to the next stage. Each
// step is checked from a dump taken right after it. The taps aim where dumps say the controls are: a
// first run of each stage alone (the same window, the same frames) shows where its buttons stand.
struct ShapeCase {
    const char* name;
    int width, height;
    bool tablet;  // below 1.76 the menu opens the stages' tablet layouts
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class EveryStageTest : public GameFlowTest, public ::testing::WithParamInterface<ShapeCase> {
protected:
    struct Point {
        double x = 0, y = 0;
    };
    // A dumped node's world position and its size in world units (the canvas is 1080 UI units tall).
    struct Box {
        Point centre, half;
    };
    static const nlohmann::json* Node(const nlohmann::json& d, const std::string& path) {
        for (auto& scene : d["scenes"])
            for (auto& node : scene["nodes"])
                if (node["path"] == path) return &node;
        return nullptr;
    }
    static Box BoxOf(const nlohmann::json& node) {
        const double perUi = 10.0 / 1080;
        return {{node["position"][0].get<double>(), node["position"][1].get<double>()},
                {node["size"][0].get<double>() * perUi / 2, node["size"][1].get<double>() * perUi / 2}};
    }
    // The open mini-game's fields (the component carrying _backBtn and IsActive true), or null.
    static const nlohmann::json* OpenGame(const nlohmann::json& d) {
        for (auto& scene : d["scenes"])
            for (auto& node : scene["nodes"])
                for (auto& c : node["components"])
                    if (c["fields"].contains("_backBtn") && c["fields"].value("IsActive", false)) return &c["fields"];
        return nullptr;
    }
    static bool AnyGameOpen(const nlohmann::json& d) { return OpenGame(d) != nullptr; }
    static std::string OnSpot(const nlohmann::json& d, int spot) {
        const nlohmann::json& entry = d["spots"][size_t(spot)];
        return entry["musician"].is_null() ? std::string() : entry["musician"].get<std::string>();
    }
    // The flow's game view in window pixels (left, top, width, height): from the menu on the banner ad
    // takes 150 of the window's 1080 UI units at the bottom, and the game lays itself out above it.
    struct View {
        double left, top, width, height;
    };
    View FlowView() const {
        const ShapeCase& c = GetParam();
        const Rect r = GameView::Fit(c.width, c.height, int(std::ceil(150.0 * c.height / 1080)));
        return {r.x, c.height - r.y - r.height, r.width, r.height};
    }
    static View DumpView(const nlohmann::json& d) {
        const auto& v = d["view"];
        return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>() - v[0].get<double>(),
                v[3].get<double>() - v[1].get<double>()};
    }
    static std::string At(double x, double y) {
        return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
    }
    // A point in the menu's UI units from the canvas centre, in window pixels.
    std::string Ui(double x, double y) const {
        const View v = FlowView();
        const double scale = v.height / 1080.0;
        return At(v.left + v.width / 2 + x * scale, v.top + v.height / 2 - y * scale);
    }
    // The centre of a control that a run of the stage alone dumped, where the flow shows it: the game's
    // back button keeps its place from the view's centre (its panel is centred), the stage's arrow from
    // the view's top-left corner, both in units of the view's height.
    std::string FromCentre(const nlohmann::json& rect, const View& alone) const {
        const View v = FlowView();
        const double x = (rect[0].get<double>() + rect[2].get<double>()) / 2,
                     y = (rect[1].get<double>() + rect[3].get<double>()) / 2;
        const double k = v.height / alone.height;
        return At(v.left + v.width / 2 + (x - alone.left - alone.width / 2) * k,
                  v.top + v.height / 2 + (y - alone.top - alone.height / 2) * k);
    }
    std::string FromTopLeft(const nlohmann::json& rect, const View& alone) const {
        const View v = FlowView();
        const double x = (rect[0].get<double>() + rect[2].get<double>()) / 2,
                     y = (rect[1].get<double>() + rect[3].get<double>()) / 2;
        const double k = v.height / alone.height;
        return At(v.left + (x - alone.left) * k, v.top + (y - alone.top) * k);
    }
    static const nlohmann::json* Control(const nlohmann::json& d, const std::string& path) {
        for (auto& c : d["controls"])
            if (c["node"] == path) return &c;
        return nullptr;
    }
    std::string WindowOption() const {
        return "--window " + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    static constexpr const char* BAND = "place 0\nplace 2\nplace 1\nwait 1\n";  // spot 1 opens the game
    struct StageButtons {
        Box gameBack;
        std::string gameBackPath, gameBackTap, stageBackTap;
    };
};

TEST_P(EveryStageTest, IntroMenuEachStageItsMiniGameAndBackToTheMenu) {
    const ShapeCase& c = GetParam();
    std::vector<std::string> scenes;
    for (const char* stage : STAGES) scenes.push_back(std::string(stage) + (c.tablet ? "Pad" : ""));

    // Where each stage's buttons stand once its game is open, from a run of that stage alone. While the
    // game shows, its own back button answers inside the view and the stage's arrow does not; the arrow
    // answers again once the game has closed.
    std::vector<StageButtons> buttons;
    for (const std::string& scene : scenes) {
        std::ofstream(Path("alone.txt")) << BAND << "dump " << Path("alone.json") << "\nwait 0.2\n";
        ASSERT_EQ(Run(WindowOption() + " --scene " + scene + " --script " + Path("alone.txt")), 0) << Output();
        nlohmann::json alone = Dump("alone");
        const nlohmann::json* game = OpenGame(alone);
        ASSERT_NE(game, nullptr) << scene << ": the drop on the game's spot opens its mini-game";
        std::string backPath = (*game)["_backBtn"].get<std::string>();
        backPath = backPath.substr(0, backPath.find(':'));
        const nlohmann::json* gameBack = Node(alone, backPath);
        const nlohmann::json* gameBackControl = Control(alone, backPath);
        const nlohmann::json* stageBackControl = Control(alone, "Canvas/Back");
        ASSERT_TRUE(gameBack && gameBackControl && stageBackControl) << scene;
        EXPECT_TRUE((*gameBackControl)["answers"].get<bool>()) << scene << ": the game's back button answers";
        EXPECT_FALSE((*stageBackControl)["answers"].get<bool>())
            << scene << ": the stage's arrow answers over the game";
        const View view = DumpView(alone);
        const auto& r = (*gameBackControl)["rect"];
        EXPECT_TRUE(r[0].get<double>() >= view.left && r[2].get<double>() <= view.left + view.width &&
                    r[1].get<double>() >= view.top && r[3].get<double>() <= view.top + view.height)
            << scene << ": the game's back button lies outside the view";
        buttons.push_back(
            {BoxOf(*gameBack), backPath, FromCentre(r, view), FromTopLeft((*stageBackControl)["rect"], view)});
    }
    const size_t played = scenes.size();

    const double intro = IntroLength();
    std::ofstream script(Path("flow.txt"));
    script << "wait 0.5\ndump " << Path("intro.json") << "\nwait " << intro + 3 << "\ndump " << Path("menu.json")
           << "\n";
    for (size_t k = 0; k < played; ++k) {
        const std::string n = std::to_string(k);
        script << "press " << Ui(0, 30) << "\nrelease\nwait 3.2\ndump " << Path("stage" + n + ".json") << "\n"
               << BAND << "dump " << Path("open" + n + ".json") << "\n";
        script << "press " << buttons[k].gameBackTap << "\nrelease\nwait 1.5\ndump " << Path("closed" + n + ".json")
               << "\npress " << buttons[k].stageBackTap << "\nrelease\nwait 3.5\ndump " << Path("menu" + n + ".json")
               << "\n";
        // One short swipe to the left: the next stage's panel.
        if (k + 1 < played)
            script << "press " << Ui(250, 30) << "\nmove " << Ui(-150, 30) << " 0.15\nrelease\nwait 1.5\ndump "
                   << Path("next" + n + ".json") << "\n";
    }
    script.close();
    ASSERT_EQ(Run(WindowOption() + " --script " + Path("flow.txt")), 0) << Output();

    EXPECT_EQ(ActiveScene(Dump("intro")), "Intro");
    nlohmann::json menu = Dump("menu");
    EXPECT_EQ(ActiveScene(menu), "MainMenu");
    EXPECT_EQ(CurrentPanel(menu), 0) << "the intro leaves the menu at the first stage";
    EXPECT_EQ(Transition(menu), nullptr);
    for (size_t k = 0; k < played; ++k) {
        const std::string n = std::to_string(k);
        SCOPED_TRACE(scenes[k]);
        nlohmann::json stage = Dump("stage" + n);
        ASSERT_FALSE(stage.is_null()) << "no dump after the panel's tap";
        EXPECT_EQ(ActiveScene(stage), scenes[k]) << "the tapped panel's stage loaded";
        EXPECT_EQ(Transition(stage), nullptr) << "its cover is gone";
        EXPECT_FALSE(AnyGameOpen(stage));

        nlohmann::json open = Dump("open" + n);
        EXPECT_EQ(ActiveScene(open), scenes[k]);
        for (int spot : {0, 1, 2}) EXPECT_NE(OnSpot(open, spot), "") << "spot " << spot << " has its musician";
        const nlohmann::json* game = OpenGame(open);
        ASSERT_NE(game, nullptr) << "the drop on the game's spot opened the mini-game";
        const nlohmann::json* back = Node(open, buttons[k].gameBackPath);
        ASSERT_NE(back, nullptr);
        EXPECT_NEAR(BoxOf(*back).centre.x, buttons[k].gameBack.centre.x, 1e-3) << "where the stage alone had it";
        EXPECT_NEAR(BoxOf(*back).centre.y, buttons[k].gameBack.centre.y, 1e-3);

        nlohmann::json closed = Dump("closed" + n);
        EXPECT_EQ(ActiveScene(closed), scenes[k]) << "the game's back button closes the game, not the stage";
        EXPECT_FALSE(AnyGameOpen(closed));
        const nlohmann::json* arrow = Control(closed, "Canvas/Back");
        EXPECT_TRUE(arrow && (*arrow)["answers"].get<bool>()) << "the stage's arrow answers once the game has closed";
        EXPECT_EQ(OnSpot(closed, 1), "") << "the opening musician went back to the carousel";
        EXPECT_EQ(OnSpot(closed, 0), OnSpot(open, 0)) << "the band stays";
        EXPECT_EQ(OnSpot(closed, 2), OnSpot(open, 2));

        nlohmann::json back2 = Dump("menu" + n);
        EXPECT_EQ(ActiveScene(back2), "MainMenu") << "the stage's back arrow leads to the menu";
        EXPECT_EQ(CurrentPanel(back2), int(k)) << "opened at the stage's own panel";
        EXPECT_EQ(Transition(back2), nullptr);
        if (k + 1 < played) {
            EXPECT_EQ(CurrentPanel(Dump("next" + n)), int(k) + 1) << "the swipe went on one panel";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryStageTest,
                         ::testing::Values(ShapeCase{"Wide16x9", 1280, 720, false},
                                           ShapeCase{"Tablet4x3", 1024, 768, true},
                                           ShapeCase{"Portrait", 768, 1024, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFlowTest, ShowRateCountsMenuStartsAcrossRunsEvenWhenTheStoreFails) {
    auto showRate = [&] {
        std::ifstream in(Path("data/prefs.json"));
        if (!in) return -1;
        return nlohmann::json::parse(in).value("ShowRate", -1);
    };
    ASSERT_EQ(Run("--scene MainMenu --seconds 0.5 --review-backend failing"), 0) << Output();
    EXPECT_EQ(showRate(), 1);
    EXPECT_EQ(Output().find("review flow was requested"), std::string::npos) << "none on the first start";
    ASSERT_EQ(Run("--scene MainMenu --seconds 0.5 --review-backend failing"), 0) << Output();
    EXPECT_EQ(showRate(), 2);
    EXPECT_NE(Output().find("review flow was requested (failing backend"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("launched"), std::string::npos) << "a refused request launches nothing";
}

// The intro is whole on the first launch; from the second one on (the data folder remembers it) a tap
// goes to the menu through the loader's fade.
TEST_F(GameFlowTest, FromTheSecondLaunchATapSkipsTheIntro) {
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        const std::string dump = Path("launch" + std::to_string(launch));
        std::ofstream(Path("skip.txt")) << "wait 2\npress 512 384\nrelease\nwait 0.5\npress 512 384\nrelease\n"
                                        << "wait 1\ndump " << dump << ".json\n";
        ASSERT_EQ(Run("--window 1024x768 --script " + Path("skip.txt")), 0) << Output();
        nlohmann::json d = Dump("launch" + std::to_string(launch));
        if (launch == 1) {
            EXPECT_EQ(ActiveScene(d), "Intro") << "the first launch plays the intro whole";
            EXPECT_EQ(Transition(d), nullptr);
        } else {
            EXPECT_EQ(ActiveScene(d), "MainMenu") << "the tap at 2 s faded into the menu";
            ASSERT_NE(Transition(d), nullptr) << "whose cover is still fading out";
            EXPECT_TRUE((*Transition(d))["_fadeOut"].get<bool>());
            EXPECT_EQ(CurrentPanel(d), 0);
        }
    }
}

TEST_F(GameFlowTest, WithoutASceneThePlayerStartsAtTheIntroAndListsTheNewScenes) {
    ASSERT_EQ(Run("--seconds 0.2 --dump " + Path("start.json")), 0) << Output();
    EXPECT_EQ(ActiveScene(Dump("start")), "Intro");
    ASSERT_EQ(Run("--list-scenes"), 0);
    std::string list = Output();
    for (const char* s : {"Intro", "MainMenu", "Sea", "SeaPad", "NewYorkPad", "LavaPad", "ChristmasPad"})
        EXPECT_NE(list.find(std::string(s) + "\n"), std::string::npos) << s;
}

}  // namespace
}  // namespace bs
