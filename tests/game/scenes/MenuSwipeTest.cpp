#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "game/scroller/PanelGlider.h"
#include "tests/game/scenes/RealScenesFixture.h"

namespace bs::test {
namespace {

// Swipes across the real menu's list, measured against the part of the current panel the window shows.
class MenuSwipeTest : public RealScenesFixture {
protected:
    PanelGlider* OpenMenuAt(int panel) {
        const char* names[] = {"NewYork", "Lava", "Sea", "Christmas"};
        SceneLoader::LastScene = names[panel];
        Open("MainMenu");
        auto* glider = Find("Canvas/List")->GetComponent<PanelGlider>();
        StepSeconds(0.5f);
        return glider;
    }
    // The width of the panel's part inside the window, in pixels.
    float VisibleWidth(const Node* panel) const {
        Rect r = ScreenRect(panel);
        return std::min(r.x + r.width, float(engine->ScreenWidth())) - std::max(r.x, 0.0f);
    }
    // A finger put on the panel's middle, moved `distance` pixels along x (negative: to the left) over
    // `seconds` (and as slowly back to where it began when `andBack`), held still a moment when `hold`,
    // and lifted.
    void Swipe(Vector2 from, float distance, float seconds, bool hold, bool andBack) {
        PointerDown(from);
        Step();
        int frames = std::max(1, int(std::lround(seconds * 60)));
        for (int f = 1; f <= frames; ++f) {
            PointerMove({from.x + distance * float(f) / float(frames), from.y});
            Step();
        }
        for (int f = andBack ? frames - 1 : -1; f >= 0; --f) {
            PointerMove({from.x + distance * float(f) / float(frames), from.y});
            Step();
        }
        if (hold) Step(20);
        PointerUp();
        Step();
    }
};

TEST_F(MenuSwipeTest, ASwipeOfAThirdOfTheVisiblePanelTurnsThePage) {
    struct Case {
        const char* swipe;
        int from;
        float fraction;  // of the visible panel width; negative: to the left (on to the next panel)
        float seconds;
        bool hold;
        int expected;
        bool andBack = false;
    };
    const Case cases[] = {
        {"slow, a little over a third, to the left", 0, -0.36f, 1.5f, true, 1},
        {"slow, a little over a third, to the right", 2, 0.36f, 1.5f, true, 1},
        {"half the panel, finger stopped before lifting", 1, -0.5f, 1.0f, true, 2},
        {"slow, a quarter: springs back", 1, -0.25f, 1.5f, true, 1},
        {"slow, a third to the right of the first panel: nothing there", 0, 0.36f, 1.5f, true, 0},
        {"slow, a third to the left of the last panel: nothing there", 3, -0.36f, 1.5f, true, 3},
        {"a quick short flick still turns", 1, -0.12f, 0.1f, false, 2},
        {"a third and slowly back again: stays", 2, -0.36f, 1.0f, true, 2, true},
    };
    // The four landscape shapes, and a phone held upright, where the window shows only part of a panel.
    std::vector<Shape> shapes(std::begin(SHAPES), std::end(SHAPES));
    shapes.push_back({"9:16", 1080, 1920});
    for (const Shape& shape : shapes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shape.name) + ": " + c.swipe);
            SetShape(shape);
            PanelGlider* glider = OpenMenuAt(c.from);
            ASSERT_EQ(glider->CurrentPanel(), c.from);
            Node* panel = glider->Content()->Child(size_t(c.from));
            float visible = VisibleWidth(panel);
            ASSERT_GT(visible, 100);
            Swipe(ScreenOf(panel), c.fraction * visible, c.seconds, c.hold, c.andBack);
            StepSeconds(1.5f);
            EXPECT_EQ(glider->CurrentPanel(), c.expected);
            EXPECT_EQ(ActiveScene(), "MainMenu") << "a swipe never taps the panel";
            EXPECT_EQ(Transition(), nullptr);
        }
    }
}

}  // namespace
}  // namespace bs::test
