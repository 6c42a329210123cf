/*
 * Runs looping tweens on the fixture's shared value and counters and compares them with
 * hand-computed tables. Each test makes a tween, advances time with Step, then reads the value,
 * the counts of loop ends and completions, and the handle's state. The frames are first shorter
 * than a loop, then long enough to span several, so loop ends are checked both singly and in bulk.
 * Tests that run several tweens reset the value before making each one, because a tween starts
 * from what it finds there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/tween/TweenFixture.h"

namespace bs {
namespace {

class TweenLoopTest : public test::TweenFixture {};

TEST_F(TweenLoopTest, RestartAndYoyoLoopsFrameByFrame) {
    struct Frame {
        float value;
        int steps;
        int completes;
    };
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<Frame> frames;  // after each frame of 0.25 s, for a 1 s tween from 0 to 4 (Linear)
    };
    // A frame that lands on a loop end shows that end, not the next loop's start: restart gives 4
    // on frame 4 and 1 on frame 5, while yoyo turns round and gives 3. The final row repeated in
    // the first two cases checks that a finished tween stays put.
    const Case cases[] = {
        {"restart x3",
         3,
         LoopType::Restart,
         {{1, 0, 0},
          {2, 0, 0},
          {3, 0, 0},
          {4, 1, 0},
          {1, 1, 0},
          {2, 1, 0},
          {3, 1, 0},
          {4, 2, 0},
          {1, 2, 0},
          {2, 2, 0},
          {3, 2, 0},
          {4, 3, 1},
          {4, 3, 1}}},
        {"yoyo x2",
         2,
         LoopType::Yoyo,
         {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}, {3, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 2, 1}, {0, 2, 1}}},
        {"yoyo x3 ends at the target",
         3,
         LoopType::Yoyo,
         {{1, 0, 0},
          {2, 0, 0},
          {3, 0, 0},
          {4, 1, 0},
          {3, 1, 0},
          {2, 1, 0},
          {1, 1, 0},
          {0, 2, 0},
          {1, 2, 0},
          {2, 2, 0},
          {3, 2, 0},
          {4, 3, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        steps = completes = 0;
        auto h = CountedTween(4, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "after frame " << i + 1);
            Step(1, 0.25f);
            EXPECT_NEAR(value, c.frames[i].value, 1e-5f);
            EXPECT_EQ(steps, c.frames[i].steps);
            EXPECT_EQ(completes, c.frames[i].completes);
        }
        // The per-frame check allows rounding error, but the resting value must be exact.
        EXPECT_EQ(value, c.frames.back().value) << "the last loop ends exactly";
        EXPECT_TRUE(h.IsComplete());
    }
}

TEST_F(TweenLoopTest, EndlessLoopsStepForeverAndCompleteOnlyWhenKilledCompleting) {
    value = 1;
    auto h = CountedTween(3, 0.1f).SetEase(Ease::Linear).SetLoops(-1);
    Step(60);  // one second: ten loops
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(h.IsActive());
    // Two more frames move the value off the loop end, to about 1.67, so that the jump to 3 below
    // can come from nothing but Kill(true).
    Step(2);
    EXPECT_NE(value, 3);
    h.Kill(true);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 10) << "killing is not a loop end";
    EXPECT_TRUE(h.IsComplete());
}

TEST_F(TweenLoopTest, ALongFrameHandlesEveryLoopEndItSpans) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float frame;
        int steps;
        int completes;
        float value;  // tween of 0.1 s from 0 to 2, Linear
    };
    // Frame length over 0.1 s gives the loops passed: 0.35 s is 3.5 loops, so three ends and a
    // value halfway up, 1. In yoyo, 0.175 s is 1.75 loops, three quarters of the way back from 2,
    // so 0.5.
    const Case cases[] = {
        {"restart, mid loop 4", 5, LoopType::Restart, 0.35f, 3, 0, 1},
        {"restart, past the end", 5, LoopType::Restart, 10, 5, 1, 2},
        {"yoyo, forward again in loop 3", 4, LoopType::Yoyo, 0.25f, 2, 0, 1},
        {"yoyo, backward in loop 2", 4, LoopType::Yoyo, 0.175f, 1, 0, 0.5f},
        {"yoyo, even count ends at the start", 4, LoopType::Yoyo, 10, 4, 1, 0},
        {"yoyo, odd count ends at the target", 3, LoopType::Yoyo, 10, 3, 1, 2},
        {"endless", -1, LoopType::Restart, 1.05f, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        steps = completes = 0;
        auto h = CountedTween(2, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Step(1, c.frame);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completes, c.completes);
        EXPECT_NEAR(value, c.value, 1e-4f);
        if (c.completes) {
            EXPECT_EQ(value, c.value) << "exactly on the end";
        }
        EXPECT_EQ(h.IsActive(), c.completes == 0);
        // The unfinished cases would otherwise keep writing the shared value during the next case.
        h.Kill();
    }
}

TEST_F(TweenLoopTest, StepCompleteRunsBeforeCompleteAndMayStopTheLoops) {
    std::vector<std::string> calls;
    auto h = TweenValue(1, 0.1f).SetLoops(3);
    h.OnStepComplete([&] { calls.push_back("step"); }).OnComplete([&] { calls.push_back("complete"); });
    Step(1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"step", "step", "step", "complete"}));

    calls.clear();
    TweenHandle self = TweenValue(1, 0.1f).SetLoops(-1);
    // The lambda captures the handle by reference, so it can kill the tween that is calling it.
    // The 1 s frame spans about ten loop ends, and the kill at the second must drop the rest as
    // well as the completion.
    self.OnStepComplete([&] {
            calls.push_back("step");
            if (calls.size() == 2) self.Kill();
        })
        .OnComplete([&] { calls.push_back("complete"); });
    Step(1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"step", "step"})) << "killed from its own callback";
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenLoopTest, ZeroLengthEndlessLoopEndsOncePerFrame) {
    // With no length, a frame could hold endlessly many loop ends, so the rule is one per frame:
    // three frames, three steps.
    auto h = CountedTween(1, 0).SetLoops(-1);
    Step(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(h.IsActive());
}

}  // namespace
}  // namespace bs
