#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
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

struct Prepared : PreparedScene {
    std::string name;
};

// Builds one node with a Marker, named after the scene it read; fails after building when told to. A
// reading of "Unreadable" fails. Every reading is recorded with the thread it ran on.
class FakeSource : public SceneSource {
public:
    bool fail = false;
    struct Reading {
        std::string name;
        std::thread::id thread;
    };
    std::vector<Reading> Readings() {
        std::lock_guard lock(_mutex);
        return _readings;
    }
    std::vector<std::string> SceneNames() const override { return {"Next", "Other", "Unreadable"}; }
    std::shared_ptr<PreparedScene> Prepare(const std::string& name) override {
        {
            std::lock_guard lock(_mutex);
            _readings.push_back({name, std::this_thread::get_id()});
        }
        if (name == "Unreadable") return nullptr;
        auto p = std::make_shared<Prepared>();
        p->name = name;
        return p;
    }
    bool Build(PreparedScene& prepared, Scene&) override {
        Node* n = Node::Create("built " + static_cast<Prepared&>(prepared).name);
        n->AddComponent<Marker>()->tag = "new";
        return !fail;
    }

private:
    std::mutex _mutex;
    std::vector<Reading> _readings;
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
    EXPECT_EQ(now->Root(0)->Name(), "built Next");
    EXPECT_EQ(events, (std::vector<std::string>{"old.OnDestroy", "new.Awake"}));
}

// The player reads its first scene while its window opens: the reading runs once, off the main thread,
// and the LoadScene that follows builds it.
TEST_F(SceneManagerTest, APreloadedSceneIsReadOnceOffTheMainThreadAndBuiltByLoadScene) {
    engine->Scenes().PreloadScene("Next");
    ASSERT_TRUE(engine->Scenes().LoadScene("Next"));
    auto readings = fake->Readings();
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].name, "Next");
    EXPECT_NE(readings[0].thread, std::this_thread::get_id());
    ASSERT_EQ(engine->Scenes().ActiveScene()->RootCount(), 1u);
    EXPECT_EQ(engine->Scenes().ActiveScene()->Root(0)->Name(), "built Next");
    // The preload is used up: the next load of the same scene reads it again.
    ASSERT_TRUE(engine->Scenes().LoadScene("Next"));
    EXPECT_EQ(fake->Readings().size(), 2u);
}

// A load of another scene (a window that failed to open sends the player to a stage) does not build the
// preloaded one.
TEST_F(SceneManagerTest, ALoadOfAnotherSceneDropsThePreload) {
    engine->Scenes().PreloadScene("Other");
    ASSERT_TRUE(engine->Scenes().LoadScene("Next"));
    ASSERT_EQ(engine->Scenes().ActiveScene()->RootCount(), 1u);
    EXPECT_EQ(engine->Scenes().ActiveScene()->Root(0)->Name(), "built Next");
    auto readings = fake->Readings();
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[1].name, "Next");
    EXPECT_EQ(readings[1].thread, std::this_thread::get_id());
    ASSERT_TRUE(engine->Scenes().LoadScene("Other"));  // and "Other" is read anew, not taken from before
    EXPECT_EQ(fake->Readings().size(), 3u);
}

// Failures stay LoadScene's to report, as without a preload: an unknown name is not read at all, and a
// failed reading is not tried twice.
TEST_F(SceneManagerTest, APreloadLeavesFailuresToLoadScene) {
    engine->Scenes().PreloadScene("Nowhere");
    EXPECT_TRUE(fake->Readings().empty());
    EXPECT_FALSE(engine->Scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"));

    engine->Scenes().PreloadScene("Unreadable");
    EXPECT_FALSE(engine->Scenes().LoadScene("Unreadable"));
    EXPECT_EQ(fake->Readings().size(), 1u);
    EXPECT_EQ(engine->Scenes().ActiveScene()->Root(0)->Name(), "old");
}

// A page fetches each stage's files after the menu is up: a stage asked for before they are there waits
// behind the loader's cover (its operation not done, nothing read, the open scene kept) and opens in the
// first frame that finds them. Scenes whose files are there load as before.
TEST_F(SceneManagerTest, AnAsynchronousLoadWaitsUntilTheScenesFilesAreThere) {
    std::vector<std::string> ready = {"Other"};
    std::vector<std::string> asked;
    engine->Scenes().SetFilesReady([&](const std::string& scene) {
        asked.push_back(scene);
        return std::find(ready.begin(), ready.end(), scene) != ready.end();
    });
    auto waiting = engine->Scenes().LoadSceneAsync("Next");
    ASSERT_NE(waiting, nullptr);
    for (int frame = 0; frame < 3; ++frame) {
        engine->Scenes().Poll();
        EXPECT_FALSE(waiting->IsDone()) << "frame " << frame;
    }
    EXPECT_TRUE(fake->Readings().empty()) << "nothing is read before its files are there";
    EXPECT_EQ(engine->Scenes().ActiveScene()->Root(0)->Name(), "old");
    EXPECT_EQ(asked, (std::vector<std::string>{"Next", "Next", "Next", "Next"})) << "asked at the load and each frame";
    EXPECT_TRUE(log->Contains(LogLevel::Info, "Scene 'Next' waits for its files"));

    ready.push_back("Next");
    engine->Scenes().SetWaitForLoads(true);
    engine->Scenes().Poll();
    EXPECT_TRUE(waiting->IsDone());
    ASSERT_EQ(fake->Readings().size(), 1u);
    EXPECT_EQ(engine->Scenes().ActiveScene()->Name(), "Next");
    EXPECT_EQ(engine->Scenes().ActiveScene()->Root(0)->Name(), "built Next");

    // A scene whose files are there is read at once, and an unreadable one still fails as before.
    auto other = engine->Scenes().LoadSceneAsync("Other");
    engine->Scenes().Poll();
    EXPECT_TRUE(other->IsDone());
    EXPECT_EQ(engine->Scenes().ActiveScene()->Name(), "Other");
    ready.push_back("Unreadable");
    auto bad = engine->Scenes().LoadSceneAsync("Unreadable");
    engine->Scenes().Poll();
    EXPECT_TRUE(bad->IsDone());
    EXPECT_EQ(engine->Scenes().ActiveScene()->Name(), "Other");
}

}  // namespace
}  // namespace bs
