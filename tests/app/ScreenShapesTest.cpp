#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "tests/app/PlayerRunFixture.h"

namespace bs {
namespace {

// Window pixels, top-left origin.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;

    static Box Of(const nlohmann::json& r) {
        return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
    }
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    // A shared area of more than a pixel: touching edges do not count.
    bool Overlaps(const Box& o) const {
        return std::min(right, o.right) - std::max(left, o.left) > 1 &&
               std::min(bottom, o.bottom) - std::max(top, o.top) > 1;
    }
    bool Inside(const Box& o, double slack = 0.5) const {
        return left >= o.left - slack && right <= o.right + slack && top >= o.top - slack && bottom <= o.bottom + slack;
    }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.left << ", " << b.top << " .. " << b.right << ", " << b.bottom << "]";
}

// What a dump says about the screen: the game view, where world points show, and the controls.
struct Screen {
    Box window, view;
    explicit Screen(const nlohmann::json& dump)
        : window{0, 0, dump["window"][0].get<double>(), dump["window"][1].get<double>()}, view(Box::Of(dump["view"])) {}

    // The camera shows 10 world units of the view's height, centred on the view.
    double PerUnit() const { return view.Height() / 10.0; }
    double X(double worldX) const { return (view.left + view.right) / 2 + worldX * PerUnit(); }
    double Y(double worldY) const { return (view.top + view.bottom) / 2 - worldY * PerUnit(); }

    Box NodeBox(const nlohmann::json& node) const {
        const double w = node["size"][0].get<double>() * node["lossyScale"][0].get<double>() * PerUnit();
        const double h = node["size"][1].get<double>() * node["lossyScale"][1].get<double>() * PerUnit();
        const double px = node["pivot"][0].get<double>(), py = node["pivot"][1].get<double>();
        const double x = X(node["position"][0].get<double>()), y = Y(node["position"][1].get<double>());
        return {x - px * w, y - (1 - py) * h, x + (1 - px) * w, y + py * h};
    }
    Box ColliderBox(const nlohmann::json& node, const nlohmann::json& collider) const {
        const auto& f = collider["fields"];
        const double sx = node["lossyScale"][0].get<double>() * PerUnit(),
                     sy = node["lossyScale"][1].get<double>() * PerUnit();
        const double w = f["size"][0].get<double>() * sx, h = f["size"][1].get<double>() * sy;
        const double x = X(node["position"][0].get<double>()) + f["offset"][0].get<double>() * sx;
        const double y = Y(node["position"][1].get<double>()) - f["offset"][1].get<double>() * sy;
        return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    }
};

struct Control {
    std::string node;
    Box rect;
};

// The controls a press reaches.
std::vector<Control> Answering(const nlohmann::json& dump) {
    std::vector<Control> out;
    for (auto& c : dump["controls"])
        if (c["answers"].get<bool>()) out.push_back({c["node"].get<std::string>(), Box::Of(c["rect"])});
    return out;
}

bool Nested(const std::string& a, const std::string& b) { return a.starts_with(b + "/") || b.starts_with(a + "/"); }

// No two controls a child can press lie over each other (a button on its own panel is one place to
// press, so nesting does not count), and each lies inside the game view.
void ExpectControlsApartAndInView(const nlohmann::json& dump, const std::string& moment) {
    SCOPED_TRACE(moment);
    const Screen screen(dump);
    const std::vector<Control> controls = Answering(dump);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        // The menu's list runs on beyond the window; only what shows counts, and its neighbours peek in
        // at the edges by design (a swipe brings them in).
        if (!a.rect.Overlaps(screen.view)) continue;
        if (a.node.find("/Viewport/Content/") == std::string::npos) {
            EXPECT_TRUE(a.rect.Inside(screen.view)) << a.node << " " << a.rect << " leaves the view " << screen.view;
        }
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (Nested(a.node, controls[j].node)) continue;
            EXPECT_FALSE(a.rect.Overlaps(controls[j].rect))
                << a.node << " " << a.rect << " lies over " << controls[j].node << " " << controls[j].rect;
        }
    }
}

const Control* FindControl(const std::vector<Control>& controls, const std::string& suffix) {
    for (const Control& c : controls)
        if (c.node.ends_with(suffix)) return &c;
    return nullptr;
}

struct Shape {
    const char* name;
    int width, height;
    friend void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
};

const Shape SHAPES[] = {{"21x9", 2520, 1080}, {"16x9", 1280, 720}, {"16x10", 1280, 800}, {"4x3", 1024, 768},
                        {"3x4", 768, 1024},   {"9x16", 720, 1280}, {"9x19_5", 720, 1560}};

class ScreenShapesTest : public PlayerRunTest, public ::testing::WithParamInterface<Shape> {
protected:
    // The layout the menu opens for this window (a view narrower than 1.76 gets the tablet layout).
    static std::string Layout(const std::string& stage, const Shape& s) {
        const double aspect = double(s.width) / std::min(double(s.height), std::floor(s.width * 3.0 / 4.0));
        return aspect < 1.76 ? stage + "Pad" : stage;
    }
};

// On every shape the whole stage is in the game view (a portrait window shows it fitted to its width,
// with bars above and below), no two controls overlap, and while the mini-game shows only its own back
// button answers: the stage's back arrow, which would lose the band, is hidden until it has closed.
TEST_P(ScreenShapesTest, TheWholeStageShowsAndOnlyOneWayBackAnswersAtATime) {
    const Shape& s = GetParam();
    for (const char* stage : {"NewYork", "Lava", "Sea", "Christmas"}) {
        const std::string scene = Layout(stage, s);
        SCOPED_TRACE(scene);
        // Spot 1 opens the stage's mini-game.
        WriteScript("game.txt", "wait 2\ndump " + Path("stage.json") + "\nplace 1\nwait 1.5\ndump " +
                                    Path("game.json") + "\nwait 0.2\n");
        ASSERT_EQ(Run("--scene " + scene + " --script " + Path("game.txt"), s.width, s.height), 0) << Output();
        const nlohmann::json before = ReadJson(Path("stage.json")), game = ReadJson(Path("game.json"));
        const Screen screen(before);

        // The view: as wide as the window, at least 4:3, centred between equal bars.
        EXPECT_TRUE(screen.view.Inside(screen.window, 0));
        EXPECT_EQ(screen.view.Width(), s.width);
        EXPECT_GE(screen.view.Width() / screen.view.Height(), 4.0 / 3.0 - 1e-3);
        EXPECT_NEAR(screen.view.top, s.height - screen.view.bottom, 1.0);

        int spots = 0;
        for (auto& node : before["scenes"][0]["nodes"]) {
            const nlohmann::json* collider = Component(node, "BoxCollider2D");
            if (!Component(node, "DragNDropSpot") || !collider) continue;
            ++spots;
            EXPECT_TRUE(screen.ColliderBox(node, *collider).Inside(screen.view))
                << node["path"] << " " << screen.ColliderBox(node, *collider) << " view " << screen.view;
        }
        EXPECT_EQ(spots, 8);
        const nlohmann::json* carousel = FindPath(before, "Canvas/Carousel");
        ASSERT_NE(carousel, nullptr);
        EXPECT_TRUE(screen.NodeBox(*carousel).Inside(screen.view)) << "carousel " << screen.NodeBox(*carousel);

        ExpectControlsApartAndInView(before, "on the stage");
        ExpectControlsApartAndInView(game, "with the mini-game open");
        const std::vector<Control> onStage = Answering(before), inGame = Answering(game);
        EXPECT_NE(FindControl(onStage, "Canvas/Back"), nullptr) << "the stage's way back answers on the stage";
        EXPECT_EQ(FindControl(inGame, "Canvas/Back"), nullptr) << "the stage's way back answers over the game";
        EXPECT_NE(FindControl(onStage, "Canvas/Record"), nullptr) << "the record button answers on the stage";
        EXPECT_EQ(FindControl(inGame, "Canvas/Record"), nullptr) << "the record button answers over the game";
        int backs = 0;
        for (const Control& c : inGame) backs += c.node.ends_with("/BackButton") ? 1 : 0;
        EXPECT_EQ(backs, 1) << "the open game's own back button";

        // The grown panel stays in the view (its frame's rim may pass the edge of a 4:3 view by 2 %).
        for (auto& node : game["scenes"][0]["nodes"])
            if (Component(node, "FirstMiniGame") || Component(node, "SecondMiniGame") ||
                Component(node, "ThirdMiniGame") || Component(node, "FourthMiniGame")) {
                const Box panel = screen.NodeBox(node);
                EXPECT_TRUE(panel.Inside(screen.view, 0.02 * panel.Width())) << node["path"] << " " << panel;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return std::string(info.param.name); });

// From the menu on the bottom banner ad shows. The game keeps clear of its strip: the menu's controls,
// the stage's spots and carousel and the open game's panel all lie above it, and the loading cover
// draws over it.
class BannerLayoutTest : public PlayerRunTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(BannerLayoutTest, TheGameLaysItselfOutAboveTheBannerAndTheCoverDrawsOverIt) {
    const Shape& s = GetParam();
    // The first launch plays the intro whole; the menu is up a few seconds after it.
    const std::string toMenu = "wait 11\ndump " + Path("menu.json") + "\nscreenshot " + Path("menu.png") + "\n";
    WriteScript("menu.txt", toMenu);
    ASSERT_EQ(Run("--script " + Path("menu.txt"), s.width, s.height), 0) << Output();
    const nlohmann::json menu = ReadJson(Path("menu.json"));
    const Screen screen(menu);
    const nlohmann::json* strip = FindPath(menu, "HouseBanner/Strip");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE((*strip)["activeInHierarchy"].get<bool>()) << "the banner shows in the menu";
    const Box banner = screen.NodeBox(*strip);
    EXPECT_NEAR(banner.bottom, s.height, 1.0) << banner;
    EXPECT_LE(screen.view.bottom, banner.top + 0.5) << "view " << screen.view << " banner " << banner;
    ExpectControlsApartAndInView(menu, "in the menu");
    for (const Control& c : Answering(menu))
        EXPECT_FALSE(c.rect.Overlaps(banner)) << c.node << " " << c.rect << " under the banner " << banner;

    // Into the first stage by its play button, a band, then the game spot; a picture while it loads.
    const std::vector<Control> menuControls = Answering(menu);
    const Control* play = FindControl(menuControls, "Panel0/Play");
    ASSERT_NE(play, nullptr);
    std::ostringstream script;
    script << toMenu << "press " << std::lround((play->rect.left + play->rect.right) / 2) << " "
           << std::lround((play->rect.top + play->rect.bottom) / 2) << "\nrelease\nwait 1.2\nscreenshot "
           << Path("loading.png") << "\nwait 3\nplace 4\nplace 7\nplace 2\ndump " << Path("stage.json")
           << "\nplace 1\nwait 1.5\ndump " << Path("game.json") << "\n";
    WriteScript("stage.txt", script.str());
    ASSERT_EQ(Run("--script " + Path("stage.txt"), s.width, s.height), 0) << Output();
    const nlohmann::json stage = ReadJson(Path("stage.json")), game = ReadJson(Path("game.json"));
    ASSERT_TRUE(std::string(stage["scenes"][0]["name"]).starts_with("NewYork")) << stage["scenes"][0]["name"];
    const Screen onStage(stage);
    EXPECT_EQ(onStage.view.bottom, screen.view.bottom);
    int checked = 0;
    for (auto& node : stage["scenes"][0]["nodes"]) {
        const nlohmann::json* collider = Component(node, "BoxCollider2D");
        const bool spot = Component(node, "DragNDropSpot") != nullptr;
        const bool musician = Component(node, "CharacterBase") != nullptr;
        if (!(spot || musician) || !collider || !node["activeInHierarchy"].get<bool>()) continue;
        const Box box = onStage.ColliderBox(node, *collider);
        if (!box.Overlaps(onStage.window)) continue;  // the row runs on beyond the window
        ++checked;
        EXPECT_FALSE(box.Overlaps(banner)) << node["path"] << " " << box << " under the banner " << banner;
    }
    EXPECT_GE(checked, 12) << "spots and the musicians in view";
    ExpectControlsApartAndInView(stage, "on the stage");
    ExpectControlsApartAndInView(game, "with the mini-game open");
    for (auto& node : game["scenes"][0]["nodes"])
        if (Component(node, "FirstMiniGame")) {
            const Box panel = onStage.NodeBox(node);
            EXPECT_LE(panel.bottom, banner.top + 0.02 * panel.Height()) << "game panel " << panel;
        }

    // The banner's strip shows the same picture whenever it is on screen: in the menu, and drawn over a
    // cover, also while the stage loads. The cover must hide it instead.
    BitmapResult menuShot = Bitmap::LoadPng(Path("menu.png")), loadingShot = Bitmap::LoadPng(Path("loading.png"));
    ASSERT_TRUE(menuShot && loadingShot);
    double difference = 0;
    int n = 0;
    for (int y = int(banner.top) + 2; y < int(banner.bottom) - 2; y += 2)
        for (int x = int(banner.left) + 2; x < int(banner.right) - 2; x += 2) {
            const Rgba8 a = menuShot->GetPixel(x, y), b = loadingShot->GetPixel(x, y);
            difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            ++n;
        }
    EXPECT_GT(difference / std::max(1, n), 30) << "the banner shows through the loading cover";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BannerLayoutTest,
                         ::testing::Values(Shape{"16x9", 1280, 720}, Shape{"4x3", 1024, 768}, Shape{"3x4", 768, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs
