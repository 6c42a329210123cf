/*
 * Checks three small scene components in a bare engine scene: one pulses a list of nodes, one ends
 * a node's tweens when it is destroyed, and one counts starts and asks for a review. The tests
 * build nodes, advance time with Step or StepSeconds, then read scales, active tweens, stored
 * preferences or the log. The preferences outlive a single engine, so the review tests empty them
 * before and after.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/platform/ReviewClient.h"
#include "engine/runtime/EngineSetup.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenService.h"
#include "game/scenes/HandTweenKiller.h"
#include "game/scenes/PulseElement.h"
#include "game/scenes/ReviewPrompt.h"
#include "game/scenes/SceneComponents.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs::test {
namespace {

class MenuHelpersTest : public EngineFixture {
protected:
    MenuHelpersTest() {
        RegisterEngineTypes();
        RegisterSceneComponents();
    }
    // The order of objs matters: the first node paces the pulses of the whole list.
    PulseElement* Pulse(const std::vector<Node*>& objs) {
        auto* pulse = MakeNode("Pulse")->AddComponent<PulseElement>();
        std::vector<FieldValue> refs;
        for (Node* n : objs) refs.push_back(FieldValue::Reference(n));
        SetField(*pulse, "objs", FieldValue(refs));
        return pulse;
    }
};

// A pulse lasts one second and peaks at 1.2 halfway. The steps reach the first peak at 0.5 s, the
// end at 1.0 s and the next peak at 1.5 s; without a repeat the last reading would be 1.
TEST_F(MenuHelpersTest, PulsesSwellTogetherAndRepeatPacedByTheFirstElement) {
    Node* a = MakeNode("A");
    Node* b = MakeNode("B");
    Pulse({a, b});
    Step();
    StepSeconds(0.5f);
    EXPECT_NEAR(a->LocalScale().x, 1.2f, 0.01f) << "half way: the top of the swell";
    EXPECT_FLOAT_EQ(a->LocalScale().x, b->LocalScale().x);
    StepSeconds(0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(a->LocalScale().x, 1.2f, 0.02f) << "the next pulse started when the first ended";
    EXPECT_NEAR(b->LocalScale().x, a->LocalScale().x, 0.02f) << "and the others with it";

    Object::Destroy(b);
    // This brings the clock to about 2.5 s, the middle of the third pulse, so the first node's
    // tween is running at the check.
    StepSeconds(1.0f);
    EXPECT_EQ(TweenService::Get().ActiveCount(), 1) << "only the first pulses on";
    Object::Destroy(a);
    StepSeconds(2.0f);
    EXPECT_EQ(TweenService::Get().ActiveCount(), 0) << "the pulsing ends with the first element";
}

TEST_F(MenuHelpersTest, APulseOfTheOthersDoesNotPaceTheFirst) {
    Node* a = MakeNode("A");
    Node* b = MakeNode("B");
    Pulse({a, b});
    Step();
    Object::Destroy(a);
    // The second node's pulse needs one second to run out. A following pulse would last until
    // about 2 s and still be active at this point.
    StepSeconds(1.5f);
    EXPECT_EQ(TweenService::Get().ActiveCount(), 0) << "without the first, no next pulse";
    EXPECT_FLOAT_EQ(b->LocalScale().x, 1) << "the last pulse ended where it started";
}

TEST_F(MenuHelpersTest, HandTweenKillerStopsTheHandsTweensWhereTheyAre) {
    Node* hand = MakeNode("Hand");
    Node* other = MakeNode("Other");
    auto* killer = hand->AddComponent<HandTweenKiller>();
    bool completed = false;
    Tweens::LocalScale(hand, {2, 2, 2}, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    // An endless loop has no end of its own, so finding it inactive later means it was killed.
    TweenHandle loop = Tweens::LocalScale(hand, {3, 3, 3}, 1).SetLoops(-1);
    TweenHandle unrelated = Tweens::LocalScale(other, {2, 2, 2}, 1);
    StepSeconds(0.5f);
    Object::Destroy(killer);  // the hand stays: only the killer goes
    Step();
    Vector3 before = hand->LocalScale();
    EXPECT_FALSE(loop.IsActive());
    EXPECT_FALSE(completed) << "killed, not completed";
    // With the earlier half second this exceeds the one second the other node's tween needs.
    StepSeconds(1.0f);
    EXPECT_EQ(hand->LocalScale(), before) << "nothing moves the hand any more";
    EXPECT_TRUE(unrelated.IsComplete()) << "other nodes' tweens run on";
}

// "ShowRate" counts the menu's starts; from the second start on a review flow is asked for.
class ReviewPromptTest : public MenuHelpersTest {
protected:
    ReviewPromptTest() {
        // mkdtemp writes the final name over the X characters, so the pattern must be a writable
        // array, not a string literal.
        char pattern[] = "/tmp/bandstage-review-XXXXXX";
        dir = mkdtemp(pattern);
        DataFolder::SetOverride(dir);
        Prefs::Shared().DeleteAll();
        Prefs::Shared().Save();
    }
    // Values left in the shared preferences would change the count the next test starts from.
    ~ReviewPromptTest() override {
        Prefs::Shared().DeleteAll();
        DataFolder::SetOverride("");
        std::filesystem::remove_all(dir);
    }
    void StartMenu() {
        Node* n = MakeNode("Review");
        n->AddComponent<ReviewPrompt>();
        Step(3);
        Object::Destroy(n);
        Step();
    }
    std::string dir;
};

TEST_F(ReviewPromptTest, CountsEveryStartAndAsksOncePerRunFromTheSecondStartOnEvenWhenTheStoreFails) {
    // The service owns the backend after the move, so the returned pointer is only borrowed.
    // Capturing by reference makes a later call install into whichever engine is current then.
    auto failingStore = [&] {
        auto backend = std::make_unique<FailingReviewBackend>();
        FailingReviewBackend* failing = backend.get();
        engine->Service<ReviewService>().SetBackend(std::move(backend));
        return failing;
    };
    FailingReviewBackend* failing = failingStore();
    StartMenu();
    EXPECT_EQ(Prefs::Shared().GetInt("ShowRate"), 1);
    EXPECT_EQ(failing->Requests(), 0) << "no review on the very first start";
    StartMenu();
    StartMenu();
    EXPECT_EQ(Prefs::Shared().GetInt("ShowRate"), 3);
    EXPECT_EQ(failing->Requests(), 1) << "one request in a run, a failed one too";
    EXPECT_FALSE(Prefs::Shared().HasUnsavedChanges()) << "written at once";
    EXPECT_EQ(engine->GetScheduler().RoutineCount(), 0u) << "a failed request ends the routine";

    // The next run of the game (a new engine) asks again, once.
    engine.reset();
    engine = std::make_unique<Engine>();
    InstallFixtureServices(*engine);
    engine->Scenes().CreateScene("Test");
    failing = failingStore();
    // The stored count carries over, 3 + 2 = 5, while the new backend counts its requests from
    // zero.
    StartMenu();
    StartMenu();
    EXPECT_EQ(Prefs::Shared().GetInt("ShowRate"), 5);
    EXPECT_EQ(failing->Requests(), 1);
}

TEST_F(ReviewPromptTest, ShowRateStopsAtItsLargestValue) {
    // From INT_MAX - 1 the first start reaches the limit and the second leaves it there; from
    // INT_MAX neither start changes it. Adding one more would overflow a signed int, which is
    // undefined in C++.
    for (int stored : {INT_MAX - 1, INT_MAX}) {
        SCOPED_TRACE(stored);
        Prefs::Shared().SetInt("ShowRate", stored);
        StartMenu();
        EXPECT_EQ(Prefs::Shared().GetInt("ShowRate"), INT_MAX);
        StartMenu();
        EXPECT_EQ(Prefs::Shared().GetInt("ShowRate"), INT_MAX) << "and stays there";
    }
}

TEST_F(ReviewPromptTest, AGrantedRequestLaunchesTheFlowInALaterFrame) {
    // With 4 stored this start is the fifth, well past the first one, which never asks.
    Prefs::Shared().SetInt("ShowRate", 4);
    Node* n = MakeNode("Review");
    n->AddComponent<ReviewPrompt>();
    Step();
    EXPECT_EQ(Prefs::Shared().GetInt("ShowRate"), 5);
    EXPECT_FALSE(log->Contains("review flow was requested")) << "the answer never comes inside the call";
    Step();
    EXPECT_TRUE(log->Contains("review flow was requested"));
    EXPECT_FALSE(log->Contains("launched"));
    Step(2);
    EXPECT_TRUE(log->Contains("launched"));
    Step();
    EXPECT_EQ(engine->GetScheduler().RoutineCount(), 0u) << "the routine ends once the flow is over";
}

}  // namespace
}  // namespace bs::test
