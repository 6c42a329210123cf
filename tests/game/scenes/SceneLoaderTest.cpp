#include <gtest/gtest.h>

#include <cmath>

#include "engine/rig/RigRenderer.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/scenes/DontDestroy.h"
#include "game/scenes/HidePlatform.h"
#include "game/scenes/SceneComponents.h"
#include "game/scenes/SceneLoader.h"
#include "tests/game/scenes/TinyScenes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs::test {
namespace {

// A loader built as the scene files build it: a root canvas, the cover (picture, group alpha, loader)
// and the loading note below it. The scenes come from TinyScenes, so a load is cheap and exact.
class SceneLoaderTest : public EngineFixture {
protected:
    SceneLoaderTest() {
        RegisterEngineTypes();
        RegisterSceneComponents();
        engine->Scenes().SetSource(std::make_unique<TinySceneSource>());
        engine->Scenes().SetWaitForLoads(true);
        SceneLoader::LastScene.clear();
        BuildLoader();
    }
    ~SceneLoaderTest() override { SceneLoader::LastScene.clear(); }

    // Opens "Menu" with a loader that leads to "Sea".
    void BuildLoader() {
        engine->Scenes().LoadScene("Menu");
        Node* root = MakeNode("Loader");
        root->AddComponent<Canvas>();
        Node* cover = MakeNode("Cover", root);
        image = cover->AddComponent<Image>();
        image->SetEnabled(false);
        group = cover->AddComponent<CanvasGroup>();
        loading = MakeNode("Loading", cover)->AddComponent<RigRenderer>();
        loader = cover->AddComponent<SceneLoader>();
        SetField(*loader, "_scene", std::string("Sea"));
        Step();
    }

    std::string ActiveScene() const { return engine->Scenes().ActiveScene()->Name(); }

    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    RigRenderer* loading = nullptr;
    Ref<SceneLoader> loader;
};

// One frame of the transition as the player sees it.
struct Sample {
    int frame;
    float level;
    float coverAlpha;
    float noteAlpha;
    std::string scene;
    bool coverCatchesTaps;
};

TEST_F(SceneLoaderTest, TimelineOfOneTransition) {
    loader->LoadScene();
    EXPECT_TRUE(image->Enabled()) << "the cover turns on with the request";
    std::vector<Sample> samples;
    for (int f = 1; f <= 240 && loader; ++f) {
        // What the frame leaves; the cover's last frame leaves nothing, so it shows what it started with.
        Sample s{f,
                 loader->Level(),
                 group->Alpha(),
                 loading->Color().a,
                 "",
                 image->RaycastTarget() && group->blocksRaycasts};
        Step();
        if (loader)
            s = {f,
                 loader->Level(),
                 group->Alpha(),
                 loading->Color().a,
                 "",
                 image->RaycastTarget() && group->blocksRaycasts};
        s.scene = ActiveScene();
        samples.push_back(s);
    }
    ASSERT_FALSE(loader) << "the loader goes with its root at the end";
    EXPECT_EQ(engine->Scenes().DontDestroyScene().Roots().size(), 0u);

    auto firstFrame = [&](auto pred) -> int {
        for (auto& s : samples)
            if (pred(s)) return s.frame;
        return -1;
    };
    int seaFrame = firstFrame([](const Sample& s) { return s.scene == "Sea"; });
    int noteShown = firstFrame([](const Sample& s) { return s.noteAlpha == 1; });
    int noteHidden = firstFrame([&](const Sample& s) { return s.frame > noteShown && s.noteAlpha == 0; });
    // Fade-in: the level rises with the frame time and the note stays hidden.
    for (auto& s : samples) {
        if (s.frame >= 60) break;
        EXPECT_NEAR(s.level, s.frame / 60.0f, 1e-4f);
        EXPECT_NEAR(s.coverAlpha, std::min(1.0f, s.level), 1e-4f);
        EXPECT_EQ(s.noteAlpha, 0);
        EXPECT_EQ(s.scene, "Menu");
    }
    // The level passes 1 in frame 61 (1.0167 s): the load starts and the note shows.
    EXPECT_NEAR(noteShown, 61, 1);
    // The load finishes in the next frame; the cover holds about a second (level 2 down to 1).
    EXPECT_NEAR(seaFrame, 62, 1);
    // Hidden once the level is below 1.1: about 0.9 s after the load.
    EXPECT_NEAR(noteHidden - seaFrame, 54, 1);
    // Out below 0, about 2 s after the load: 120 frames at 1/60 s.
    EXPECT_NEAR(samples.back().frame - seaFrame, 120, 1);
    // The cover takes every tap until the frame before it goes: that frame's taps reach the scene.
    for (size_t i = 0; i + 2 < samples.size(); ++i) EXPECT_TRUE(samples[i].coverCatchesTaps) << samples[i].frame;
    ASSERT_GE(samples.size(), 2u);
    EXPECT_FALSE(samples[samples.size() - 2].coverCatchesTaps);
    EXPECT_LT(samples[samples.size() - 2].level, FRAME);
}

TEST_F(SceneLoaderTest, RequestsDuringATransition) {
    struct Case {
        const char* name;
        float requestAt;  // seconds after the first request
        bool named;
        const char* expectLoaded;
        const char* expectScene;
    };
    const Case cases[] = {
        {"unnamed during the fade-in changes nothing", 0.5f, false, "Sea", "Sea"},
        {"named during the fade-in loads the newer name", 0.5f, true, "Lava", "Lava"},
        {"named during the fade-out only records the name", 1.5f, true, "Sea", "Lava"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BuildLoader();
        loader->LoadScene();
        std::vector<std::string> scenes{ActiveScene()};
        for (int f = 1; f <= 200 && loader; ++f) {
            if (f == int(std::lround(c.requestAt * 60))) {
                float before = loader->Level();
                if (c.named)
                    loader->LoadScene("Lava");
                else
                    loader->LoadScene();
                EXPECT_EQ(loader->Level(), before) << "a request never restarts the fade";
                EXPECT_EQ(loader->SceneName(), c.expectScene);
            }
            Step();
            if (scenes.back() != ActiveScene()) scenes.push_back(ActiveScene());
        }
        EXPECT_FALSE(loader) << "one transition, then the loader is gone";
        EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", c.expectLoaded})) << "exactly one load";
        EXPECT_EQ(SceneLoader::LastScene, c.named ? "Lava" : "") << "named requests record their name";
        SceneLoader::LastScene.clear();
    }
}

TEST_F(SceneLoaderTest, AFrameLongerThanASecondFinishesTheFadeInAndCountsTowardsTheFadeOut) {
    loader->LoadScene();
    Step(1, 1.25f);
    EXPECT_TRUE(loader->FadingOut());
    EXPECT_NEAR(loader->Level(), 2 - 1.25f, 1e-5f) << "the same frame subtracts its time from level 2";
    EXPECT_EQ(loading->Color().a, 1) << "the note shows while the level is at or above 1.1";
    EXPECT_TRUE(image->RaycastTarget()) << "a cover still well visible takes the taps";
    Step();
    EXPECT_EQ(ActiveScene(), "Sea");
    EXPECT_TRUE(image->RaycastTarget());
    Step(1, 1.25f);
    EXPECT_FALSE(loader) << "a second long frame takes the level below 0";
}

TEST_F(SceneLoaderTest, ASceneThatCannotBeLoadedLeavesTheOpenSceneUnderAFadingCover) {
    for (const char* name : {"NoSuchScene", "Broken"}) {
        SCOPED_TRACE(name);
        BuildLoader();
        log->Clear();
        loader->LoadScene(name);
        Step(62);
        EXPECT_TRUE(log->Contains(LogLevel::Error, name)) << "the engine reports the scene";
        ASSERT_TRUE(loader);
        EXPECT_NEAR(loader->Level(), 2 - 2 * FRAME, 0.02f) << "nothing to wait for: the fade-out runs on";
        for (int f = 0; f < 200 && loader; ++f) {
            Step();
            EXPECT_EQ(ActiveScene(), "Menu");
        }
        EXPECT_FALSE(loader) << "the cover fades out over the open scene and goes";
        EXPECT_NE(engine->FindNode("Menu"), nullptr) << "the open scene stays";
        SceneLoader::LastScene.clear();
    }
}

}  // namespace
}  // namespace bs::test

namespace bs::test {
namespace {

TEST_F(SceneLoaderTest, DontDestroyKeepsItsRootAcrossLoadsAndHidePlatformHidesOnTheBuildsItNames) {
    Node* kept = MakeNode("Kept");
    MakeNode("Child", kept)->AddComponent<DontDestroy>();
    Node* plain = MakeNode("Plain");
    Ref<Node> keptRef(kept), plainRef(plain);
    Step();
    ASSERT_TRUE(engine->Scenes().LoadScene("Sea"));
    EXPECT_TRUE(keptRef) << "the whole root survives";
    EXPECT_FALSE(plainRef);

    struct Case {
        bool hideOnIOS, hideOnAndroid, hidden;
    };
    // The desktop builds behave as the Android build: only hideOnAndroid counts.
    for (Case c : {Case{false, true, true}, Case{true, false, false}, Case{false, false, false}}) {
        engine->BeginBuild();  // fields first, then Awake, as a scene file does
        Node* n = Node::Create("Hidden?");
        auto* hide = n->AddComponent<HidePlatform>();
        hide->hideOnIOS = c.hideOnIOS;
        hide->hideOnAndroid = c.hideOnAndroid;
        engine->EndBuild();
        EXPECT_EQ(n->ActiveSelf(), !c.hidden) << c.hideOnIOS << c.hideOnAndroid;
    }
}

}  // namespace
}  // namespace bs::test
