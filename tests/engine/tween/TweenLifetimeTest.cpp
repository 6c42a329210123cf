/*
 * Covers how tweens end: by Kill, by the loss of their target or owner, by exceptions and by
 * completion. Most tests create tweens, step the engine and compare handle state with counters
 * bumped in callbacks. A handle that was killed without completing reads neither active nor
 * complete, while a completed one reads complete until its slot is recycled. The fixture's value
 * and counters persist within a test, so table-driven cases reset them for each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "tests/engine/tween/TweenFixture.h"

namespace bs {
namespace {

class TweenLifetimeTest : public test::TweenFixture {};

TEST_F(TweenLifetimeTest, KillWithoutCompletingLeavesTheValueAndRunsNoCallback) {
    // A linear run to 4 over one second has reached 1 after the quarter-second step below.
    auto h = CountedTween(4, 1).SetEase(Ease::Linear);
    Step(1, 0.25f);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_FALSE(h.IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // Two more seconds pass the tween's original end, so a late write or callback would show up.
    Step(8, 0.25f);
    EXPECT_NEAR(value, 1, 1e-5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(steps, 0);
}

TEST_F(TweenLifetimeTest, KillCompletingJumpsToTheEndOfTheLastOrCurrentLoop) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float delay;
        int framesFirst;  // frames of 0.25 s before the kill, 1 s tween from 1 to 5
        float end;
    };
    // Finite loops jump to the end of the last loop: two yoyo loops finish back at 1, three at 5.
    // Endless ones finish the current loop: five frames are 1.25 s, inside the backward second
    // loop, which ends at 1, and nine frames are 2.25 s, inside the forward third loop, which ends
    // at 5.
    const Case cases[] = {
        {"once", 1, LoopType::Restart, 0, 1, 5},
        {"during its delay", 1, LoopType::Restart, 2, 1, 5},
        {"yoyo, even count", 2, LoopType::Yoyo, 0, 1, 1},
        {"yoyo, odd count", 3, LoopType::Yoyo, 0, 5, 5},
        {"endless restart", -1, LoopType::Restart, 0, 5, 5},
        {"endless yoyo, on a backward loop", -1, LoopType::Yoyo, 0, 5, 1},
        {"endless yoyo, on a forward loop", -1, LoopType::Yoyo, 0, 9, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the tween is made, since the tween takes its start from value.
        value = 1;
        completes = steps = 0;
        auto h = CountedTween(5, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).SetDelay(c.delay);
        Step(c.framesFirst, 0.25f);
        int stepsBefore = steps;
        h.Kill(true);
        EXPECT_EQ(value, c.end);
        EXPECT_EQ(completes, 1);
        // A completing kill runs OnComplete but does not count as a loop end.
        EXPECT_EQ(steps, stepsBefore);
        EXPECT_TRUE(h.IsComplete());
        h.Kill(true);
        Step(4, 0.25f);
        EXPECT_EQ(completes, 1) << "a dead tween does not complete again";
        EXPECT_EQ(value, c.end);
    }
}

TEST_F(TweenLifetimeTest, AHandleToARecycledSlotReadsDeadAndControlsNothing) {
    auto old = CountedTween(1, 1);
    old.Kill(true);
    EXPECT_TRUE(old.IsComplete());
    Step(1);  // the slot is freed after the frame's pass
    auto fresh = TweenValue(2, 1);
    // Without reuse of the same slot the checks below would prove nothing, so the test stops here
    // if it differs. The generation is what tells the two tweens apart.
    ASSERT_EQ(fresh.Slot(), old.Slot());
    EXPECT_NE(fresh.Generation(), old.Generation());
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old.IsComplete());
    old.Kill();
    old.Pause();
    // If any of these calls reached the new tween, its pause, delay or extra loops would keep it
    // from completing in the 60 frames below, or completes would gain 100.
    old.SetLoops(5).SetDelay(3).OnComplete([&] { completes += 100; });
    EXPECT_TRUE(fresh.IsPlaying()) << "the old handle cannot reach the new tween";
    Step(60);
    EXPECT_TRUE(fresh.IsComplete());
    EXPECT_EQ(value, 2);
    EXPECT_EQ(completes, 1);

    // A default handle refers to no tween, and its calls, chained ones included, must do nothing.
    TweenHandle none;
    EXPECT_FALSE(none);
    none.Kill(true);
    none.SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(none.IsComplete());
}

// A minimal component that serves as a tween target, with level as the animated field, or as an
// owner passed to SetId.
class Holder : public Component {
public:
    float level = 0;
};

TEST_F(TweenLifetimeTest, TweensDieQuietlyWithTheirTarget) {
    struct Case {
        const char* name;
        bool nodeGoes;  // false: only the component goes, the node's own tweens stay
        std::function<void(Node* node, Node* parent)> destroy;
    };
    const Case cases[] = {
        {"Destroy", true, [](Node* n, Node*) { Object::Destroy(n); }},
        {"DestroyImmediate", true, [](Node* n, Node*) { Object::DestroyImmediate(n); }},
        {"with its parent", true, [](Node*, Node* p) { Object::Destroy(p); }},
        {"only its component", false, [](Node* n, Node*) { Object::Destroy(n->GetComponent<Holder>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = MakeNode("parent");
        // Turns false once the parent is destroyed, which lets the cleanup below skip a parent
        // that is already gone.
        Ref<Node> parentRef(parent);
        Node* n = MakeNode("n", parent);
        auto* holder = n->AddComponent<Holder>();
        int levelWrites = 0, levelDone = 0, nodeCallbacks = 0;
        auto move = Tweens::LocalPosition(n, {5, 0, 0}, 1).OnComplete([&] { ++nodeCallbacks; });
        auto looping = Tweens::LocalScale(n, {2, 2, 2}, 0.1f).SetLoops(-1).OnStepComplete([&] { ++nodeCallbacks; });
        // The lambdas hold a raw pointer to the component, so a write after its destruction would
        // touch a dead object. The tween must stop first.
        auto level = Tweens::To(
                         holder, [holder] { return holder->level; },
                         [holder, &levelWrites](float v) {
                             holder->level = v;
                             ++levelWrites;
                         },
                         1, 1)
                         .OnComplete([&] { ++levelDone; });
        // Three frames end before the first 0.1 s loop does, so nodeCallbacks can be expected to
        // be exactly zero when the node goes.
        Step(3);
        c.destroy(n, parent);
        if (std::string(c.name) == "DestroyImmediate") {
            EXPECT_EQ(Tweens::ActiveCount(), 0) << "gone at once, not at the next write";
        }
        // The other ways of destroying are judged only after one more frame.
        Step(1);
        EXPECT_FALSE(level.IsActive());
        EXPECT_FALSE(level.IsComplete());
        EXPECT_EQ(move.IsActive(), !c.nodeGoes);
        EXPECT_EQ(looping.IsActive(), !c.nodeGoes);
        int writesAtDeath = levelWrites;
        Step(120);
        EXPECT_EQ(levelWrites, writesAtDeath);
        EXPECT_EQ(levelDone, 0);
        if (c.nodeGoes) {
            EXPECT_EQ(nodeCallbacks, 0);
        } else {
            // The move completes just once, so a count above 1 shows that the endless scale tween
            // kept looping too.
            EXPECT_GT(nodeCallbacks, 1) << "the node's tweens carry on";
            EXPECT_EQ(Tweens::KillAll(n), 1) << "the endless scale tween is left";
        }
        // An empty log is what makes the death quiet: no error or exception was reported.
        EXPECT_TRUE(log->Entries().empty());
        if (parentRef) Object::DestroyImmediate(parent);
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

TEST_F(TweenLifetimeTest, ATargetGoneWithoutTheEngineKnowingStopsTheWrites) {
    auto target = std::make_unique<Holder>();  // never attached: no destroy notification
    Holder* raw = target.get();
    int writes = 0;
    // The object is passed only as the target and neither lambda touches it, so writes can be
    // counted after it is deleted.
    auto h = Tweens::To(
        raw, [] { return 0.0f; }, [&](float) { ++writes; }, 1, 1);
    Step(2);
    EXPECT_EQ(writes, 2);
    target.reset();
    Step(2);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(h.IsComplete());
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(TweenLifetimeTest, KillAllStopsEveryTweenOfATargetOrOwnerAndCountsThem) {
    Node* a = MakeNode("a");
    Node* b = MakeNode("b");
    auto* owner = b->AddComponent<Holder>();
    int done = 0;
    auto a1 = Tweens::LocalPosition(a, {1, 0, 0}, 1).OnComplete([&] { ++done; });
    auto a2 = Tweens::LocalScale(a, {3, 3, 3}, 1).OnComplete([&] { ++done; });
    auto b1 = Tweens::LocalPosition(b, {1, 0, 0}, 1);
    // Adding 10 makes a wrongly run delayed call stand out from the two completions counted in
    // done.
    auto owned = Tweens::DelayedCall(1, [&] { done += 10; }).SetId(owner);
    Step(1);

    EXPECT_EQ(Tweens::KillAll(a, true), 2);
    EXPECT_EQ(done, 2) << "completing runs OnComplete";
    EXPECT_TRUE(a1.IsComplete());
    EXPECT_TRUE(a2.IsComplete());
    EXPECT_EQ(a->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(a->LocalScale(), Vector3(3, 3, 3));
    EXPECT_TRUE(b1.IsActive());
    // The owner sits on node b, yet b's own tween is not counted and finishes later, so a
    // component and its node are separate keys.
    EXPECT_EQ(Tweens::KillAll(owner), 1) << "by id";
    EXPECT_FALSE(owned.IsActive());
    EXPECT_FALSE(owned.IsComplete());
    // Tweens that have already ended are not counted again.
    EXPECT_EQ(Tweens::KillAll(a), 0);
    EXPECT_EQ(Tweens::KillAll(nullptr), 0);
    Step(120);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(b1.IsComplete());
}

TEST_F(TweenLifetimeTest, DestroyingTheOwnerKillsItsDelayedCall) {
    auto* owner = MakeNode("owner")->AddComponent<Holder>();
    int calls = 0;
    auto h = Tweens::DelayedCall(0.5f, [&] { ++calls; }).SetId(owner);
    // Only the component is destroyed and its node stays, so the id alone ties the call to its
    // owner.
    Object::Destroy(owner);
    StepSeconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenLifetimeTest, ThrowingCallbacksAreLoggedAndTheOtherTweensGoOn) {
    float other = 0;
    int otherDone = 0;
    auto badSetter = Tweens::To(
        nullptr, [] { return 0.0f; }, [](float) { throw std::runtime_error("setter boom"); }, 1, 1);
    auto badComplete = TweenValue(1, 0.5f).OnComplete([] { throw std::runtime_error("complete boom"); });
    int loopSteps = 0;
    // Three loops of 0.25 s end at 0.75 s, well within the 1.5 s stepped below, so all three
    // throws happen.
    auto badStep = Tweens::To(
                       nullptr, [] { return 0.0f; }, [](float) {}, 1, 0.25f)
                       .SetLoops(3)
                       .OnStepComplete([&] {
                           ++loopSteps;
                           throw std::logic_error("step boom");
                       });
    auto good = Tweens::To(
                    nullptr, [&] { return other; }, [&](float v) { other = v; }, 1, 1)
                    .OnComplete([&] { ++otherDone; });
    StepSeconds(1.5f);
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "setter boom"));
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "complete boom"));
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "step boom"));
    // One from the setter, one from OnComplete and three from the loop ends make five. A setter
    // that kept running would log once per frame.
    EXPECT_EQ(log->Count(LogLevel::Exception), 5u) << "the setter once, then it is stopped; each loop end once";
    EXPECT_FALSE(badSetter.IsActive());
    EXPECT_FALSE(badSetter.IsComplete());
    // The tween counts as complete even though its OnComplete threw.
    EXPECT_TRUE(badComplete.IsComplete());
    EXPECT_EQ(loopSteps, 3) << "a throwing loop callback does not stop the loops";
    EXPECT_TRUE(badStep.IsComplete());
    EXPECT_EQ(other, 1);
    EXPECT_EQ(otherDone, 1);
    EXPECT_TRUE(good.IsComplete());
}

TEST_F(TweenLifetimeTest, BadArgumentsAreLoggedAndGiveADeadHandle) {
    // A null target is an error for a node tween, while Tweens::To accepts null for tweens without
    // a target.
    auto noNode = Tweens::LocalPosition(nullptr, {1, 1, 1}, 1);
    EXPECT_FALSE(noNode.IsActive());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "LocalPosition"));
    auto noSetter = Tweens::To(
        nullptr, [] { return 0.0f; }, std::function<void(float)>(), 1, 1);
    EXPECT_FALSE(noSetter.IsActive());
    // The getter runs inside To itself, so the handle is dead before any frame is stepped.
    auto badGetter = Tweens::To(
        nullptr, []() -> float { throw std::runtime_error("getter boom"); }, [](float) {}, 1, 1);
    EXPECT_FALSE(badGetter.IsActive());
    EXPECT_TRUE(log->Contains(LogLevel::Exception, "getter boom"));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenLifetimeTest, ACallbackMayGrowThePoolWhileItRuns) {
    // The pool grows under the running callback; its captures must stay where they are.
    std::vector<TweenHandle> made;
    std::string tag = "a capture long enough to live on the heap, not in a small buffer";
    std::string seen;
    // The tag is captured by copy, so the closure owns its string. It is read only after 200 new
    // tweens have been made, when a closure moved or freed by the growth would give a wrong value.
    TweenValue(1, 0.1f).OnComplete([this, &made, &seen, tag] {
        for (int i = 0; i < 200; ++i) made.push_back(TweenValue(2, 1));
        seen = tag;
    });
    Step(10);
    EXPECT_EQ(seen, tag);
    ASSERT_EQ(made.size(), 200u);
    EXPECT_TRUE(made.back().IsActive());
    // Exactly 200 are left because the tween that made them has finished.
    EXPECT_EQ(Tweens::ActiveCount(), 200);
}

TEST_F(TweenLifetimeTest, OnCompleteCanChainANewTweenOnTheSameTarget) {
    Node* n = MakeNode("n");
    // The second tween starts where the first ended, so only y changes, from 0 to 2.
    Tweens::LocalPosition(n, {1, 0, 0}, 0.5f).OnComplete([n] { Tweens::LocalPosition(n, {1, 2, 0}, 0.5f); });
    StepSeconds(0.5f);
    // The chained tween exists at this point but has not moved the node yet.
    EXPECT_EQ(n->LocalPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    // Slightly longer than the 0.5 s the chained tween lasts, so the test does not depend on the
    // exact frame in which it ends.
    StepSeconds(0.6f);
    EXPECT_EQ(n->LocalPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
}  // namespace bs
