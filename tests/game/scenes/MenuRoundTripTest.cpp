#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/platform/ReviewClient.h"
#include "game/scenes/MainMenuSFX.h"
#include "game/scenes/MainMenuScenePreview.h"
#include "game/scenes/ReviewPrompt.h"
#include "game/scroller/PanelGlider.h"
#include "tests/game/scenes/RealScenesFixture.h"

namespace bs::test {
namespace {

const char* const STAGES[] = {"NewYork", "Lava", "Sea", "Christmas"};

// Grants every review request and counts them, as a store that always answers would.
class CountingReviewBackend : public ReviewBackend {
public:
    bool RequestReviewFlow(ReviewInfo& info, std::string&) override {
        ++requests;
        info.token = "flow" + std::to_string(requests);
        return true;
    }
    bool LaunchReviewFlow(const ReviewInfo&, std::string&) override {
        ++launches;
        return true;
    }
    int requests = 0;
    int launches = 0;
};

// The way a child goes: the menu, a panel's stage through the loader, the stage's back arrow, the
// menu again; all real scenes.
class MenuRoundTripTest : public RealScenesFixture {
protected:
    // The menu as the intro leaves it.
    void StartAtMenu() {
        SceneLoader::LastScene = "NewYork";
        Open("MainMenu");
    }
    PanelGlider* Glider() const {
        Node* list = Find("Canvas/List");
        return list ? list->GetComponent<PanelGlider>() : nullptr;
    }
    Node* Panel(int i) const { return Glider()->Content()->Child(size_t(i)); }
    // From the menu, the stage of panel i: glide there, tap the panel, wait until the stage is in.
    void PlayStage(int i) {
        ASSERT_NE(Glider(), nullptr);
        Glider()->GoToPanel(i);
        StepSeconds(1.2f);
        Tap(ScreenOf(Panel(i)));
        ASSERT_NE(Transition(), nullptr) << "the panel's tap starts the loader";
        ASSERT_TRUE(FinishTransition());
        ASSERT_NE(ActiveScene(), "MainMenu");
    }
    void BackToMenu() {
        Node* back = Find("Canvas/Back");
        ASSERT_NE(back, nullptr);
        Tap(ScreenOf(back));
        ASSERT_NE(Transition(), nullptr) << "the back arrow starts the loader";
        ASSERT_TRUE(FinishTransition());
        ASSERT_EQ(ActiveScene(), "MainMenu");
    }
};

TEST_F(MenuRoundTripTest, BackFromAStageExactlyOnePreviewIsDefaultTheOneTheMenuOpensAt) {
    for (const Shape& shape : SHAPES) {
        for (int stage = 0; stage < 4; ++stage) {
            SCOPED_TRACE(std::string(shape.name) + ", back from " + STAGES[stage]);
            SetShape(shape);
            StartAtMenu();
            PlayStage(stage);
            BackToMenu();
            PanelGlider* glider = Glider();
            EXPECT_EQ(glider->CurrentPanel(), stage);
            int defaults = 0;
            for (int i = 0; i < glider->NumberOfPanels(); ++i) {
                bool isDefault = Panel(i)->GetComponent<MainMenuScenePreview>()->Default;
                defaults += isDefault;
                EXPECT_EQ(isDefault, i == stage) << "panel " << i;
            }
            EXPECT_EQ(defaults, 1);
            EXPECT_EQ(MainMenuSFX::Instance->Source()->Clip(),
                      Panel(stage)->GetComponent<MainMenuScenePreview>()->Sfx());
        }
    }
}

// The back arrow answers from the first frame the cover no longer covers: the frame in which the fading
// cover goes away, and the one after. While the cover still shows, a tap is the cover's.
TEST_F(MenuRoundTripTest, TheBackArrowAnswersFromTheFrameTheCoverGoes) {
    struct Case {
        const char* when;
        float level;      // the press comes in the first frame that starts below this level...
        int framesLater;  // ...or this many frames after it
        bool answers;
    };
    // A frame of 1/60 s takes a level below 1/60 under 0: that frame destroys the cover.
    const Case cases[] = {{"while the cover is half faded", 0.5f, 0, false},
                          {"in the frame the cover goes", FRAME, 0, true},
                          {"in the first frame after it", FRAME, 1, true}};
    for (const Shape& shape : SHAPES) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(shape.name) + ", " + c.when);
            SetShape(shape);
            StartAtMenu();
            Glider()->GoToPanel(2);
            StepSeconds(1.2f);
            Tap(ScreenOf(Panel(2)));
            for (int guard = 0; guard < 400; ++guard) {
                SceneLoader* t = Transition();
                ASSERT_NE(t, nullptr);
                if (t->FadingOut() && !t->Loading() && t->Level() < c.level) break;
                Step();
            }
            const std::string stage = ActiveScene();
            // The layout follows the game view's shape (the window less a banner ad's strip, when it shows).
            const Rect& view = engine->GameViewRect();
            ASSERT_EQ(stage, view.width / view.height < 1.76f ? "SeaPad" : "Sea");
            Step(c.framesLater);
            Node* back = Find("Canvas/Back");
            ASSERT_NE(back, nullptr);
            SceneLoader* stageLoader = OwnLoader();
            ASSERT_NE(stageLoader, nullptr);
            PointerDown(ScreenOf(back));
            Step();
            if (c.answers) {
                EXPECT_EQ(Transition(), nullptr) << "the cover went by the end of the press's frame";
            }
            PointerUp(ScreenOf(back));
            Step();
            EXPECT_EQ(stageLoader->FadingIn(), c.answers);
            ASSERT_TRUE(FinishTransition());
            EXPECT_EQ(ActiveScene(), c.answers ? "MainMenu" : stage);
        }
    }
}

TEST_F(MenuRoundTripTest, ThirtyRoundTripsCountThirtyMenuStartsAndAskForOneReview) {
    auto store = std::make_unique<CountingReviewBackend>();
    CountingReviewBackend* counting = store.get();
    engine->Service<ReviewService>().SetBackend(std::move(store));
    Prefs::Shared().SetInt(ReviewPrompt::SHOW_RATE_KEY, 6);  // six menu starts in earlier runs
    StartAtMenu();
    for (int trip = 0; trip < 30; ++trip) {
        SCOPED_TRACE("round trip " + std::to_string(trip + 1));
        PlayStage(trip % 4);
        BackToMenu();
        if (HasFatalFailure()) return;
    }
    Step(10);
    EXPECT_EQ(Prefs::Shared().GetInt(ReviewPrompt::SHOW_RATE_KEY), 6 + 31) << "every start counts";
    EXPECT_EQ(counting->requests, 1) << "one review request in one run";
    EXPECT_EQ(counting->launches, 1);
}

}  // namespace
}  // namespace bs::test
