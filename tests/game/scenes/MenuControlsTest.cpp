#include <gtest/gtest.h>

#include "game/scroller/PanelGlider.h"
#include "tests/game/scenes/RealScenesFixture.h"

namespace bs::test {
namespace {

// The controls around the menu's list as the menu scene ships them, at every window shape.
class MenuControlsTest : public RealScenesFixture {
protected:
    void OpenMenuAt(const char* lastScene) {
        SceneLoader::LastScene = lastScene;
        Open("MainMenu");
        glider = Find("Canvas/List")->GetComponent<PanelGlider>();
        previous = Find("Canvas/Previous");
        next = Find("Canvas/Next");
        ASSERT_NE(glider, nullptr);
        ASSERT_NE(previous, nullptr);
        ASSERT_NE(next, nullptr);
    }
    // Each arrow shows exactly when it leads somewhere from the panel the list goes to.
    void ExpectArrowsFor(int panel) {
        SCOPED_TRACE("panel " + std::to_string(panel));
        EXPECT_EQ(glider->TargetPanel(), panel);
        EXPECT_EQ(previous->ActiveInHierarchy(), panel > 0);
        EXPECT_EQ(next->ActiveInHierarchy(), panel < glider->NumberOfPanels() - 1);
    }

    PanelGlider* glider = nullptr;
    Node* previous = nullptr;
    Node* next = nullptr;
};

TEST_F(MenuControlsTest, AnArrowShowsOnlyWhereItLeadsSomewhere) {
    const char* opening[] = {"NewYork", "Lava", "Sea", "Christmas"};
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        SetShape(shape);
        // Opened at every panel, as after each stage.
        for (int p = 0; p < 4; ++p) {
            OpenMenuAt(opening[p]);
            ExpectArrowsFor(p);
        }
        // Walked to the end with the next arrow and back with the previous one, as a child taps them.
        OpenMenuAt("NewYork");
        for (int p = 1; p < 4; ++p) {
            Tap(ScreenOf(next));
            StepSeconds(1);
            ExpectArrowsFor(p);
        }
        EXPECT_EQ(glider->CurrentPanel(), 3);
        for (int p = 2; p >= 0; --p) {
            Tap(ScreenOf(previous));
            StepSeconds(1);
            ExpectArrowsFor(p);
        }
        // A swipe or a page dot that reaches an end hides the arrow too, and leaving the end shows it.
        glider->GoToPanel(3);
        Step();
        ExpectArrowsFor(3);
        glider->GoToPanel(1);
        Step();
        ExpectArrowsFor(1);
    }
}

TEST_F(MenuControlsTest, TheGuidingHandNeverCoversThePageDotsAndStaysInTheWindow) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        SetShape(shape);
        OpenMenuAt("NewYork");
        Node* hand = Find("Canvas/Hand");
        Node* pagination = Find("Canvas/Pagination");
        ASSERT_NE(hand, nullptr);
        ASSERT_NE(pagination, nullptr);
        ASSERT_EQ(pagination->ChildCount(), 4u);
        const Rect window{0, 0, float(shape.width), float(shape.height)};
        // Its whole swipe, twice round: a delay of 1 s, then 1.6 s a stroke.
        float leftmost = 1e9f, rightmost = -1e9f;
        for (int f = 0; f < 60 * 5; ++f) {
            Step();
            Rect w = WorldRect(hand);
            for (size_t d = 0; d < pagination->ChildCount(); ++d)
                ASSERT_FALSE(Overlap(w, WorldRect(pagination->Child(d)))) << "frame " << f << ", dot " << d;
            Rect h = ScreenRect(hand);
            leftmost = std::min(leftmost, h.x);
            rightmost = std::max(rightmost, h.x + h.width);
            ASSERT_TRUE(h.x >= window.x && h.y >= window.y && h.x + h.width <= window.width &&
                        h.y + h.height <= window.height)
                << "frame " << f;
        }
        EXPECT_GT(rightmost - leftmost, 300) << "the hand still swipes across the list";
    }
}

}  // namespace
}  // namespace bs::test
