/*
 * Pins the order in which a component's lifecycle callbacks run and when they are held back. A
 * recorder component appends its tag and the callback's name to a list owned by the fixture, which
 * it reaches through a global pointer; the tests step frames and check that list. Calls caused by
 * AddComponent and SetActive are recorded at once, those of the frame loop during Step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "tests/support/EngineFixture.h"

namespace bs {
namespace {

// The fixture's destructor body clears this before the list and the base fixture are destroyed, so
// a component torn down after that records nothing.
std::vector<std::string>* g_calls = nullptr;

// Records each lifecycle call as "<name>.<callback>".
class Recorder : public Component {
public:
    std::string tag = "r";
    std::function<void()> onUpdate;
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        Record("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* what) {
        if (g_calls) g_calls->push_back(tag + "." + what);
    }
};

class LifecycleTest : public test::EngineFixture {
protected:
    LifecycleTest() { g_calls = &calls; }
    ~LifecycleTest() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, OrderOfCallbacksOverTwoFramesAndDestroy) {
    Node* n = MakeNode("a");
    auto* r = n->AddComponent<Recorder>();
    // A fixed step is 0.02 s, so these two frames owe one step each. The zero-length frame further
    // down owes none.
    Step(1, 0.02f);
    Step(1, 0.02f);
    Object::Destroy(r);
    EXPECT_TRUE(r->IsActiveAndEnabled()) << "Destroy takes effect at the end of the frame";
    Step(1, 0.0f);
    // FixedUpdate waits for Start like Update does, so the first frame's fixed step skips it.
    std::vector<std::string> expected = {"r.Awake",    "r.OnEnable",   "r.Start",     "r.Update",
                                         "r.LateUpdate", "r.FixedUpdate", "r.Update",  "r.LateUpdate",
                                         "r.Update",   "r.LateUpdate", "r.OnDisable", "r.OnDestroy"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, ComponentMadeDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Node* n = MakeNode("a");
    auto* first = n->AddComponent<Recorder>();
    bool made = false;
    first->onUpdate = [&] {
        if (made) return;
        made = true;
        // Added in the middle of the Update phase: it wakes here, but gets Start, and with it
        // LateUpdate, only in the next frame.
        auto* second = n->AddComponent<Recorder>();
        second->tag = "s";
    };
    Step(1, 0.0f);
    Step(1, 0.0f);
    // Awake of s carries the default tag: it runs inside AddComponent, before the tag is set.
    std::vector<std::string> expected = {"r.Awake",  "r.OnEnable", "r.Start",      "r.Update", "r.Awake",
                                         "r.OnEnable", "r.LateUpdate", "s.Start",  "r.Update",   "s.Update",
                                         "r.LateUpdate", "s.LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
    Node* parent = MakeNode("p");
    parent->SetActive(false);
    Node* child = MakeNode("c", parent);
    child->AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(calls.empty());
    // Waking happens inside SetActive itself; Start is missing from the list because no frame
    // follows.
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(calls.back(), "r.OnDisable");
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedWithNodeNameAndFrameGoesOn) {
    Node* n = MakeNode("Thrower");
    auto* r = n->AddComponent<Recorder>();
    r->onUpdate = [] { throw std::runtime_error("boom"); };
    auto* other = MakeNode("Other")->AddComponent<Recorder>();
    other->tag = "o";
    // Two frames give two entries: a component that threw is still updated in the next frame.
    Step(2);
    EXPECT_EQ(log->Count(LogLevel::Exception), 2u);
    ASSERT_FALSE(log->Entries().empty());
    EXPECT_EQ(log->Entries()[0].context, "Thrower");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "o.LateUpdate"), 2);
}

TEST_F(LifecycleTest, FixedStepsAccumulateAcrossFrames) {
    auto* r = MakeNode("a")->AddComponent<Recorder>();
    (void)r;
    // 0.015 s frames: fixed steps after the 2nd, 3rd and 4th frames... 4 frames = 0.06 s = 3 steps.
    Step(4, 0.015f);
    // Time left over after each frame is 0.015, 0.010, 0.005 and 0. The first frame owes no step,
    // so Start has already run when the first one comes.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 3);
    Step(1, 0.1f);  // a long frame runs all the steps it owes
    // The long frame adds 0.1 / 0.02 = 5 steps to the 3 before.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.FixedUpdate"), 8);
}

}  // namespace
}  // namespace bs
