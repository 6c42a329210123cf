// The house banner strip is built when it loads but decodes its stage picture only when it first shows,
// so setting up the ads in a scene's first frame costs no picture decode.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"
#include "engine/platform/AdMediation.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/GameTypes.h"

namespace bs {
namespace {

constexpr const char* PICTURE = "sprites/backgrounds/Sea.png";

class HouseBannerTest : public ::testing::TestWithParam<bool> {
protected:
    HouseBannerTest() {
        RegisterGameTypes();
        AdMediation::Reset();
        AdMediation::UseHouseAds();
        Resources::ClearCache();
        InstallEngineServices(engine);
        engine.Scenes().CreateScene("Test");
    }
    ~HouseBannerTest() override { AdMediation::Reset(); }

    // The strip, found whether shown or not (FindNode sees active nodes only).
    Image* Strip() {
        for (auto& root : engine.Scenes().DontDestroyScene().Roots())
            if (root->Name() == "HouseBanner" && root->ChildCount() > 0) return root->Child(0)->GetComponent<Image>();
        return nullptr;
    }

    LogCapture log;
    Engine engine;
};

// Parameter: whether the banner is asked to show before it has loaded.
TEST_P(HouseBannerTest, ThePictureIsDecodedWhenTheStripFirstShows) {
    const bool visibleFirst = GetParam();
    AdManager& manager = AdMediation::Build(AdMediation::ManagerIds().at(0));
    manager.Initialize();
    std::unique_ptr<AdBannerView> banner = manager.CreateBanner(AdSize::Standard(), AdPosition::BottomCenter);
    if (!visibleFirst) {
        banner->Load();
        ASSERT_NE(Strip(), nullptr);
        EXPECT_EQ(Strip()->sprite, nullptr) << "loaded but hidden: nothing decoded";
        EXPECT_FALSE(Resources::IsCached(typeid(Sprite), PICTURE));
    }
    banner->SetVisible(true);
    if (visibleFirst) banner->Load();
    ASSERT_NE(Strip(), nullptr);
    ASSERT_NE(Strip()->sprite, nullptr);
    EXPECT_EQ(Strip()->sprite->AssetPath(), PICTURE);
    EXPECT_TRUE(Strip()->GetNode()->ActiveInHierarchy());
    banner->SetVisible(false);
    EXPECT_FALSE(Strip()->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Order, HouseBannerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ShownBeforeLoading" : "LoadedThenShown"; });

}  // namespace
}  // namespace bs
