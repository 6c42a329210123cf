#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/io/FileSceneSource.h"
#include "engine/platform/Application.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/GameTypes.h"
#include "game/scenes/MainMenuSFX.h"
#include "game/scenes/MainMenuScenePreview.h"
#include "game/scenes/SceneComponents.h"
#include "game/scenes/SceneInfo.h"
#include "game/scenes/SceneLoader.h"
#include "game/scenes/Settings.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/ScrollerComponents.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

// The menu as the game ships it (assets/scenes/MainMenu.json), with the sound rendered offline.
class MainMenuTest : public EngineFixture {
protected:
    MainMenuTest() {
        RegisterGameTypes();  // the menu carries the promotion banner and the run's services too
        Application::Reset();
        FileSceneSource::Install();
        // Loads are waited for, so OpenMenu can look up the scene's nodes after a single frame.
        engine->Scenes().SetWaitForLoads(true);
        SceneLoader::LastScene.clear();
    }
    // LastScene is static and outlives the fixture, so a name left here would choose the opening
    // panel of a later test.
    ~MainMenuTest() override {
        SceneLoader::LastScene.clear();
        Application::Reset();
    }

    void OpenMenu(const std::string& lastScene) {
        // Must be set before the load, since the menu picks its panel while it opens.
        SceneLoader::LastScene = lastScene;
        ASSERT_TRUE(engine->Scenes().LoadScene("MainMenu"));
        Step();
        // Looked up on every call because each load builds new nodes; a glider kept from an
        // earlier opening must not be used.
        glider = engine->FindNode("List")->GetComponent<PanelGlider>();
        // A failed assert returns from this helper only; the calling test carries on.
        ASSERT_NE(glider, nullptr);
        ASSERT_NE(MainMenuSFX::Instance, nullptr);
    }
    Node* Panel(int i) const { return glider->Content()->Child(size_t(i)); }
    ClipPtr Sfx(int i) const { return Panel(i)->GetComponent<MainMenuScenePreview>()->Sfx(); }
    const AudioSource& Sound() const { return *MainMenuSFX::Instance->Source(); }

    PanelGlider* glider = nullptr;
};

TEST_F(MainMenuTest, OpensAtThePanelOfTheLastSceneWithItsSound) {
    struct Case {
        const char* lastScene;
        int panel;
    };
    // The stages by name; their tablet layouts at the panel that offers them (found from the panels'
    // own data); anything else, the intro's "NewYork" included, at the first panel.
    const Case cases[] = {{"NewYork", 0}, {"Lava", 1},    {"Sea", 2},          {"Christmas", 3},
                          {"SeaPad", 2},  {"LavaPad", 1}, {"ChristmasPad", 3}, {"Elsewhere", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastScene);
        OpenMenu(c.lastScene);
        EXPECT_EQ(glider->CurrentPanel(), c.panel);
        EXPECT_TRUE(Panel(c.panel)->GetComponent<MainMenuScenePreview>()->Default);
        EXPECT_EQ(SceneLoader::LastScene, "") << "the menu's loader consumes the name";
        EXPECT_EQ(Sound().Clip(), Sfx(c.panel));
        EXPECT_TRUE(Sound().IsPlaying());
        Vector2 d = glider->DisplacementFromCenter(c.panel);
        EXPECT_NEAR(d.x, 0, 0.5f) << "the list is opened on the panel";
    }
}

TEST_F(MainMenuTest, WithoutALastSceneTheAuthoredOpeningStands) {
    OpenMenu("");
    EXPECT_EQ(glider->CurrentPanel(), 0);
    EXPECT_EQ(Sound().Clip(), Sfx(0)) << "panel 0 is authored as the default preview";
}

TEST_F(MainMenuTest, APanelsSoundStartsWhenTheListArrivesThereNotWhenItIsChosen) {
    OpenMenu("NewYork");
    AudioSystem& audio = engine->Service<AudioSystem>();
    audio.StartRecordingToMemory();
    // Half a second of play puts the first sound well past the 0.05 s limit used below, so a low
    // time on arrival means a fresh start.
    Step(30);
    glider->GoToPanel(2);
    Step();
    EXPECT_EQ(Sound().Clip(), Sfx(0)) << "chosen, not yet there: the first panel's sound plays on";
    // Starts at 1 for the step already made. The limit of 120 ends the loop if the list never
    // arrives, and the assert after it then fails.
    int frames = 1;
    while (glider->CurrentPanel() != 2 && frames < 120) {
        Step();
        ++frames;
    }
    ASSERT_EQ(glider->CurrentPanel(), 2);
    EXPECT_EQ(Sound().Clip(), Sfx(2));
    EXPECT_LT(Sound().Time(), 0.05) << "from the start, on arrival";
    EXPECT_GT(frames, 5) << "the glide takes a few frames";
}

TEST_F(MainMenuTest, EachSelectionRestartsTheCurrentPanelsSound) {
    OpenMenu("Sea");
    Step(60);
    EXPECT_GT(Sound().Time(), 0.9);
    // The argument is 0 while the list stands at panel 2, and panel 2's clip is the one expected:
    // the sound follows the current panel, not the number passed.
    MainMenuSFX::Instance->OnPanelSelected(0);
    Step();
    EXPECT_EQ(Sound().Clip(), Sfx(2));
    EXPECT_LT(Sound().Time(), 0.05) << "cut off and started again";
    MainMenuSFX::Instance->SetCurrentSFX(Sfx(1), false);
    Step(6);
    EXPECT_GT(Sound().Time(), 0.05) << "not the default: nothing happens";
}

TEST_F(MainMenuTest, APanelLoadsItsStageOrTheTabletLayoutBelowRatio176) {
    struct Case {
        int width, height;
        const char* scene;
    };
    // The limit itself belongs to the stage: 1760 / 1000 = 1.76 loads "Sea", while 1759 / 1000 =
    // 1.759 loads "SeaPad". 1728 x 1080 is 1.6 and 1024 x 768 about 1.33, both below it.
    const Case cases[] = {{1920, 1080, "Sea"},    {1760, 1000, "Sea"},    {1761, 1000, "Sea"},
                          {1759, 1000, "SeaPad"}, {1728, 1080, "SeaPad"}, {1024, 768, "SeaPad"}};
    OpenMenu("Sea");
    auto* info = Panel(2)->GetComponent<SceneInfo>();
    Node* canvas = engine->FindNode("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine->SetScreenSize(c.width, c.height);  // as a window resize does
        Step();
        EXPECT_EQ(info->ChosenScene(), c.scene);
        // Matched on height: always 1080 units tall, as wide as the window's aspect.
        EXPECT_NEAR(canvas->GetRect().height, 1080, 0.01f);
        // For 1024 x 768 this gives 1080 * 1024 / 768 = 1440 units.
        EXPECT_NEAR(canvas->GetRect().width, 1080.0f * float(c.width) / float(c.height), 0.05f);
    }
    info->sceneNamePad.clear();
    engine->SetScreenSize(1024, 768);
    // The window still has a tablet's shape here, so only the empty name leads to the stage. No
    // frame is stepped after the resize, so the choice has to be made from the screen size at the
    // time of the call.
    EXPECT_EQ(info->ChosenScene(), "Sea") << "no tablet layout: every screen loads the stage";

    info->sceneNamePad = "SeaPad";
    // The screen is still 1024 x 768, hence the tablet layout. The checks below follow without a
    // frame in between, so the name and the start of the fade must be set within the call.
    info->LoadScene();
    EXPECT_EQ(SceneLoader::LastScene, "SeaPad");
    SceneLoader* loader = SceneInfo::FindSceneLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->FadingIn());
    EXPECT_EQ(loader->SceneName(), "SeaPad");
}

TEST_F(MainMenuTest, SettingsOpenWebAddressesOnly) {
    std::vector<std::string> opened;
    // The handler holds the local vector by reference, so it may be called only while this test
    // runs.
    Application::SetUrlHandler([&](const std::string& url) { opened.push_back(url); });
    OpenMenu("NewYork");
    Node* panel = nullptr;
    for (Node* root : {engine->FindNode("Canvas")}) panel = root->FindChild("SettingsPanel");
    ASSERT_NE(panel, nullptr);
    auto* settings = panel->GetComponent<Settings>();
    EXPECT_FALSE(panel->ActiveSelf()) << "closed at the start";
    settings->SettingsOpen();
    EXPECT_TRUE(panel->ActiveInHierarchy());
    settings->OpenPrivacyPolicy();
    settings->OpenTermsOfUse();
    ASSERT_EQ(opened.size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with the scheme.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u) << opened[1];
    EXPECT_NE(opened[0], opened[1]);

    settings->privacyUrl = "file:///etc/passwd";
    // This one has the right scheme but contains spaces, so a check of the prefix alone would pass
    // it on to the handler.
    settings->termsOfUseUrl = "https://x.example/terms; rm -rf ~";
    settings->OpenPrivacyPolicy();
    settings->OpenTermsOfUse();
    EXPECT_EQ(opened.size(), 2u) << "neither reaches the handler";
    settings->SettingsClose();
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(MainMenuTest, TheSettingsPanelHasTheFullscreenSwitch) {
    std::vector<bool> switched;
    Application::SetFullscreenHandler([&](bool on) { switched.push_back(on); });
    OpenMenu("NewYork");
    Node* canvas = engine->FindNode("Canvas");
    ASSERT_NE(canvas, nullptr);
    Node* button = canvas->FindPath("SettingsPanel/Window/Fullscreen");
    ASSERT_NE(button, nullptr);
    canvas->FindChild("SettingsPanel")->GetComponent<Settings>()->SettingsOpen();
    button->GetComponent<Button>()->Press();
    button->GetComponent<Button>()->Press();
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace bs::test
