/*
 * Loads the ScrollerDemo scene and drives its snapping list through button clicks, a dot tap and
 * direct calls, checking that a choice raises onPanelSelected once. SetUp finds the glider, stops
 * the test if the scene is not shaped as expected, and hooks up a counter. The test then returns
 * to panel 1, acts, and compares target, dots and counter before and after the glide.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/game/scroller/SceneFileFixture.h"

namespace bs {
namespace {

// The scroller demo's snapping list: four stage panels, page dots and previous/next buttons.
class PanelGliderSceneTest : public test::SceneFileFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Load("ScrollerDemo"));
        list = GliderAt("Canvas/List");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->NumberOfPanels(), 4);
        ASSERT_EQ(list->Toggles().size(), 4u);
        list->onPanelSelected.AddListener([this] { ++selections; });
    }

    PanelGlider* list = nullptr;
    int selections = 0;
};

TEST_F(PanelGliderSceneTest, EveryWayOfChoosingAPanelSelectsItOnce) {
    struct Case {
        const char* how;
        std::function<void()> act;
        int expectedTarget;
    };
    // Each case starts from panel 1 (the list opened on 0 and glided to 1).
    const Case cases[] = {
        {"next button", [this] { Click(ScreenOf(Find("Canvas/Next"))); }, 2},
        {"previous button", [this] { Click(ScreenOf(Find("Canvas/Previous"))); }, 0},
        {"tap on the third dot", [this] { Click(ScreenOf(Find("Canvas/Pagination/Dot2"))); }, 2},
        {"GoToPanel(3)", [this] { list->GoToPanel(3); }, 3},
        {"GoToNextPanel()", [this] { list->GoToNextPanel(); }, 2},
    };
    for (const Case& c : cases) {
        list->GoToPanel(1);
        StepSeconds(1.5f);
        ASSERT_EQ(list->CurrentPanel(), 1) << c.how;
        // The return to panel 1 is itself a selection, so the counter restarts only after that
        // glide has settled.
        selections = 0;
        c.act();
        EXPECT_EQ(selections, 1) << c.how << ": onPanelSelected once per choice";
        EXPECT_EQ(list->TargetPanel(), c.expectedTarget) << c.how;
        for (int i = 0; i < 4; ++i) {
            Toggle* dot = list->Toggles()[size_t(i)].Get();
            EXPECT_EQ(dot->IsOn(), i == c.expectedTarget) << c.how << ", dot " << i;
            // The chosen dot stops taking input, so tapping it again cannot deselect it or select
            // it twice.
            EXPECT_EQ(dot->Interactable(), i != c.expectedTarget) << c.how << ", dot " << i;
            EXPECT_EQ(dot->graphic->Enabled(), i == c.expectedTarget) << c.how << ": the dot shows its state";
        }
        // Long enough for the glide to end, so a second event raised on arrival would show in the
        // counter.
        StepSeconds(1.5f);
        EXPECT_EQ(list->CurrentPanel(), c.expectedTarget) << c.how;
        EXPECT_EQ(selections, 1) << c.how << ": arriving selects nothing more";
    }
}

}  // namespace
}  // namespace bs
