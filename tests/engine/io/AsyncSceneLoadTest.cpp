/*
 * Loads a scene from a file while the engine keeps stepping, and checks when the switch happens
 * and what outlives it. The fixture writes a scene and the text asset it names. The main test
 * holds the reading thread in the asset loader by closing TextLoads, steps frames meanwhile, then
 * opens it and steps until the operation is done.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/io/FileSceneSource.h"
#include "tests/engine/io/IoTestUtil.h"

namespace bs {
namespace {

using test::TextLoads;

class AsyncSceneLoadTest : public test::AssetsFixture {
protected:
    // The base fixture has already set the asset roots and registered the loader for ".txt", so
    // both files land where the scene source looks.
    AsyncSceneLoadTest() {
        FileSceneSource::Install();
        Asset("sounds/loop.txt", "la la");
        Asset("scenes/Next.json", R"({"scene": "Next", "nodes": [
            {"name": "Stage", "components": [{"type": "Probe", "_count": 4, "_clip": "sounds/loop.txt"}]}]})");
    }

    // Steps frames until op is done; the reading thread's pace decides how many.
    void StepUntilDone(AsyncOperation& op) {
        // The bound turns a load that never ends into a failure instead of a hang.
        for (int i = 0; i < 100000 && !op.IsDone(); ++i) {
            Step();
            std::this_thread::yield();
        }
        ASSERT_TRUE(op.IsDone());
    }
};

TEST_F(AsyncSceneLoadTest, CompletesInALaterFrameAndKeepsDontDestroyOnLoadRoots) {
    Node* keeper = MakeNode("Keeper");
    engine->Scenes().DontDestroyOnLoad(keeper);
    // A Ref turns false when its node is destroyed, so it can still be asked after the switch,
    // which a raw pointer could not.
    Ref<Node> old = MakeNode("Old");
    Scene* before = engine->Scenes().ActiveScene();

    // Must come before the load starts, or the loader could run through before the three steps
    // below.
    TextLoads::open = false;  // the asset decode is slow
    auto op = engine->Scenes().LoadSceneAsync("Next");
    ASSERT_TRUE(op);
    Step(3);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(engine->Scenes().ActiveScene(), before) << "the open scene plays on while the next one is read";
    EXPECT_TRUE(old);

    TextLoads::Open();
    StepUntilDone(*op);
    EXPECT_TRUE(TextLoads::offMainThread) << "assets are decoded on the reading thread";
    EXPECT_EQ(TextLoads::count, 1);

    Scene* now = engine->Scenes().ActiveScene();
    EXPECT_EQ(now->Name(), "Next");
    EXPECT_FALSE(old) << "the old scene is gone";
    ASSERT_EQ(now->RootCount(), 1u);
    auto* probe = now->Root(0)->GetComponent<test::Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->_count, 4);
    ASSERT_TRUE(probe->_clip);
    EXPECT_EQ(probe->_clip->text, "la la");
    EXPECT_EQ(engine->Scenes().DontDestroyScene().FindRoot("Keeper"), keeper);
    EXPECT_TRUE(log->Entries().empty());
}

// The caller gets null, not an operation that fails later, and the error is logged by the time the
// call returns.
TEST_F(AsyncSceneLoadTest, UnknownSceneNameIsRefusedAtOnce) {
    EXPECT_EQ(engine->Scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"));
}

}  // namespace
}  // namespace bs
