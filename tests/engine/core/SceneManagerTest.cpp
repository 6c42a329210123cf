#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

std::vector<std::string>* g_events = nullptr;

class Marker : public Component {
public:
    std::string tag;
    void Awake() override { Record("Awake"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* what) {
        if (g_events) g_events->push_back(tag + "." + what);
    }
};

struct Prepared : PreparedScene {};

// Builds one node with a Marker; fails after building when told to.
class FakeSource : public SceneSource {
public:
    bool fail = false;
    std::vector<std::string> SceneNames() const override { return {"Next"}; }
    std::shared_ptr<PreparedScene> Prepare(const std::string&) override { return std::make_shared<Prepared>(); }
    bool Build(PreparedScene&, Scene&) override {
        Node* n = Node::Create("built");
        n->AddComponent<Marker>()->tag = "new";
        return !fail;
    }
};

class SceneManagerTest : public test::EngineFixture {
protected:
    SceneManagerTest() {
        g_events = &events;
        auto source = std::make_unique<FakeSource>();
        fake = source.get();
        engine->Scenes().SetSource(std::move(source));
        Node::Create("old")->AddComponent<Marker>()->tag = "old";
        events.clear();
    }
    ~SceneManagerTest() override { g_events = nullptr; }
    std::vector<std::string> events;
    FakeSource* fake = nullptr;
};

TEST_F(SceneManagerTest, FailedBuildKeepsTheOpenSceneAndDropsWhatWasBuilt) {
    fake->fail = true;
    Scene* before = engine->Scenes().ActiveScene();
    EXPECT_FALSE(engine->Scenes().LoadScene("Next"));
    EXPECT_EQ(engine->Scenes().ActiveScene(), before);
    EXPECT_EQ(before->Name(), "Test");
    ASSERT_EQ(before->RootCount(), 1u);
    EXPECT_EQ(before->Root(0)->Name(), "old");
    EXPECT_TRUE(events.empty()) << "nothing woke and the old scene was not torn down";
}

TEST_F(SceneManagerTest, SuccessfulLoadTearsTheOldSceneDownBeforeTheNewOneWakes) {
    ASSERT_TRUE(engine->Scenes().LoadScene("Next"));
    Scene* now = engine->Scenes().ActiveScene();
    EXPECT_EQ(now->Name(), "Next");
    ASSERT_EQ(now->RootCount(), 1u);
    EXPECT_EQ(now->Root(0)->Name(), "built");
    EXPECT_EQ(events, (std::vector<std::string>{"old.OnDestroy", "new.Awake"}));
}

}  // namespace
}  // namespace bs
