#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "engine/video/VideoPlayer.h"
#include "game/scenes/Intro.h"
#include "game/scroller/PanelGlider.h"
#include "tests/game/scenes/RealScenesFixture.h"

namespace bs::test {
namespace {

// The intro as the game ships it (assets/scenes/Intro.json, with the built video), launched with the
// preferences a previous launch left behind.
class IntroSkipTest : public RealScenesFixture {
protected:
    struct Run {
        double handover = -1;  // seconds into the intro at which its loader began to fade
        std::vector<std::string> scenes;
        bool menuStayed = false;  // the menu loaded once stays: nothing loaded it again
    };

    // Plays the intro from its first frame to the menu, tapping the middle of the window at the given
    // seconds, for at most `seconds`.
    Run Launch(std::vector<double> taps, double seconds) {
        Run run;
        Open("Intro");
        Node* video = Find("Canvas/Video");
        EXPECT_NE(video, nullptr);
        if (!video) return run;
        const Vector2 middle{engine->ScreenWidth() / 2.0f, engine->ScreenHeight() / 2.0f};
        run.scenes.push_back(ActiveScene());
        Ref<Node> menuCanvas;
        const double start = engine->GetTime().unscaledTime;
        auto now = [&] { return engine->GetTime().unscaledTime - start; };
        size_t nextTap = 0;
        while (now() < seconds) {
            if (nextTap < taps.size() && now() >= taps[nextTap]) {
                ++nextTap;
                Tap(middle);
            } else {
                Step();
            }
            if (run.handover < 0 && Transition()) run.handover = now();
            if (run.scenes.back() != ActiveScene()) run.scenes.push_back(ActiveScene());
            if (ActiveScene() == "MainMenu" && !menuCanvas) {
                menuCanvas = Find("Canvas");
                run.menuStayed = true;
            }
        }
        run.menuStayed = run.menuStayed && menuCanvas;
        return run;
    }
    double VideoLength() {
        Open("Intro");
        auto* video = Find("Canvas/Video")->GetComponent<VideoPlayer>();
        return video ? video->Length() : 0;
    }
    // The preference as it is on disk, read afresh as the next launch reads it.
    std::optional<int> SeenOnDisk() const {
        Prefs onDisk(prefsFile);
        if (!onDisk.HasKey(Intro::INTRO_SEEN_KEY)) return std::nullopt;
        return onDisk.GetInt(Intro::INTRO_SEEN_KEY, -1);
    }
};

TEST_F(IntroSkipTest, TheFirstLaunchPlaysTheWholeIntroAndRemembersItAtOnce) {
    const double length = VideoLength();
    ASSERT_GT(length, 3) << "the built intro video";
    struct Case {
        const char* before;
        std::function<void()> leave;
    };
    // No launch before; a value a damaged or foreign file left there; a launch that never got as far.
    const Case cases[] = {
        {"nothing stored", [] {}},
        {"a text where the flag goes", [] { Prefs::Shared().SetString(Intro::INTRO_SEEN_KEY, "yes"); }},
        {"0 stored", [] { Prefs::Shared().SetInt(Intro::INTRO_SEEN_KEY, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Prefs::Shared().DeleteAll();
        c.leave();
        Prefs::Shared().Save();
        Run run = Launch({1.0, 2.5, length - 1.0}, length + 0.5);
        EXPECT_NEAR(run.handover, length, 2.5 / 60) << "taps change nothing: the video plays to its end";
        EXPECT_EQ(run.scenes, std::vector<std::string>{"Intro"});
        EXPECT_EQ(SeenOnDisk(), 1) << "on disk from the first seconds, so a launch cut short counts";
        FinishTransition();
    }
}

TEST_F(IntroSkipTest, OnceSeenATapGoesToTheMenuThroughTheFadeAndLoadsItOnce) {
    const double length = VideoLength();
    ASSERT_GT(length, 3);
    struct Case {
        const char* shape;
        Shape window;
        std::vector<double> taps;  // the first skips; the others fall in the fade-in and the fade-out
    };
    const Case cases[] = {
        {"16:9, one tap", SHAPES[1], {2.0}},
        {"4:3, taps through the whole fade", SHAPES[3], {2.0, 2.2, 2.6, 3.0, 3.1, 3.5, 4.0}},
        {"21:9, a tap in the first second", SHAPES[0], {0.3, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        SetShape(c.window);
        Prefs::Shared().SetInt(Intro::INTRO_SEEN_KEY, 1);  // a launch before this one saw it
        Prefs::Shared().Save();
        Run run = Launch(c.taps, length + 3);
        // The tap fades the cover in from the frame of its release, as the video's end would.
        EXPECT_NEAR(run.handover, c.taps[0] + 2.0 / 60, 1.5 / 60);
        EXPECT_EQ(run.scenes, (std::vector<std::string>{"Intro", "MainMenu"})) << "one load";
        EXPECT_TRUE(run.menuStayed) << "the menu is never loaded a second time";
        EXPECT_EQ(Transition(), nullptr) << "the cover has faded out and gone";
        auto* glider = Find("Canvas/List")->GetComponent<PanelGlider>();
        EXPECT_EQ(glider->CurrentPanel(), 0) << "the menu opens at the first stage, as after the whole intro";
        EXPECT_EQ(SceneLoader::LastScene, "");
    }
}

}  // namespace
}  // namespace bs::test
