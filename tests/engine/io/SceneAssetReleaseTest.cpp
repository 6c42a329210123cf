#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/io/FileSceneSource.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::Probe;
using test::TextAsset;

// What a scene named stays in memory while it is open; at a change of scene the cache lets go of what
// only the left scene named, keeps what the new one names (loaded once, not again), and a copy that
// something still holds stays the one every load gives.
class SceneAssetReleaseTest : public test::AssetsFixture {
protected:
    SceneAssetReleaseTest() {
        FileSceneSource::Install();
        Asset("sounds/shared.txt", "both scenes");
        Asset("sounds/stage.txt", "the stage only");
        Asset("sounds/inner.txt", "the stage's template only");
        Asset("sounds/menu.txt", "the menu only");
        Asset("templates/Drummer.json",
              R"({"nodes": [{"name": "Drummer", "components": [{"type": "Probe", "_clip": "sounds/inner.txt"}]}]})");
        Asset("scenes/Stage.json", R"({"nodes": [
            {"name": "A", "components": [{"type": "Probe", "_clip": "sounds/stage.txt"}]},
            {"name": "B", "components": [{"type": "Probe", "_clip": "sounds/shared.txt", "_spawn": "templates/Drummer.json"}]}]})");
        Asset("scenes/Menu.json", R"({"nodes": [
            {"name": "A", "components": [{"type": "Probe", "_clip": "sounds/menu.txt"}]},
            {"name": "B", "components": [{"type": "Probe", "_clip": "sounds/shared.txt"}]}]})");
    }
    static bool Cached(const char* path) { return Resources::IsCached(typeid(TextAsset), path); }
    static bool Held(const char* path) { return Resources::IsHeld(typeid(TextAsset), path); }
};

TEST_F(SceneAssetReleaseTest, AChangeOfSceneLetsGoOfWhatOnlyTheLeftSceneNamed) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage"));
    for (const char* p : {"sounds/stage.txt", "sounds/shared.txt", "sounds/inner.txt"})
        EXPECT_TRUE(Held(p)) << p << ": named by the open scene (the template's too)";
    EXPECT_TRUE(Resources::IsHeld(typeid(SceneTemplate), "templates/Drummer.json"));
    const int loadsForStage = test::TextLoads::count;

    ASSERT_TRUE(engine->Scenes().LoadScene("Menu"));
    for (const char* p : {"sounds/stage.txt", "sounds/inner.txt"}) {
        EXPECT_FALSE(Held(p)) << p;
        EXPECT_FALSE(Cached(p)) << p << ": nobody uses it any more, so it is gone from memory";
    }
    EXPECT_FALSE(Resources::IsCached(typeid(SceneTemplate), "templates/Drummer.json"));
    EXPECT_TRUE(Held("sounds/shared.txt")) << "named by the new scene too";
    EXPECT_TRUE(Held("sounds/menu.txt"));
    EXPECT_EQ(test::TextLoads::count, loadsForStage + 1) << "only the menu's own sound was read";

    // Back on the stage, and again: what the stage names is read again once per visit, no more.
    for (int visit = 0; visit < 2; ++visit) {
        const int before = test::TextLoads::count;
        ASSERT_TRUE(engine->Scenes().LoadScene("Stage"));
        EXPECT_EQ(test::TextLoads::count, before + 2) << "the stage's own sound and its template's";
        EXPECT_FALSE(Cached("sounds/menu.txt"));
        ASSERT_TRUE(engine->Scenes().LoadScene("Menu"));
        EXPECT_FALSE(Cached("sounds/stage.txt"));
    }
}

TEST_F(SceneAssetReleaseTest, ACopyStillInUseStaysTheOneEveryLoadGives) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage"));
    // Something outside the scenes keeps the stage's sound (a voice still fading out, say).
    std::shared_ptr<const TextAsset> kept = Resources::Load<TextAsset>("sounds/stage.txt");
    ASSERT_TRUE(kept);
    ASSERT_TRUE(engine->Scenes().LoadScene("Menu"));
    EXPECT_FALSE(Held("sounds/stage.txt")) << "no open scene names it";
    EXPECT_TRUE(Cached("sounds/stage.txt")) << "but it is still in memory";
    const int before = test::TextLoads::count;
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage"));
    EXPECT_EQ(test::TextLoads::count, before + 1) << "only the template's sound is read again";
    EXPECT_EQ(Resources::Load<TextAsset>("sounds/stage.txt"), kept) << "one copy, not two";
    Probe* a = engine->Scenes().ActiveScene()->FindPath("A")->GetComponent<Probe>();
    EXPECT_EQ(a->_clip, kept);

    // Once its last user lets go after the next change, it goes.
    ASSERT_TRUE(engine->Scenes().LoadScene("Menu"));
    kept.reset();
    EXPECT_FALSE(Cached("sounds/stage.txt"));
}

TEST_F(SceneAssetReleaseTest, AnEmptySceneOrAFailedLoadKeepsWhatTheOpenSceneNeeds) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Stage"));
    Asset("scenes/Broken.json", R"({"nodes": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})");
    EXPECT_FALSE(engine->Scenes().LoadScene("Broken"));
    EXPECT_TRUE(Held("sounds/stage.txt")) << "the stage is still open";
    engine->Scenes().CreateScene("Empty");
    EXPECT_FALSE(Cached("sounds/stage.txt"));
    EXPECT_FALSE(Cached("sounds/shared.txt"));
}

}  // namespace
}  // namespace bs
