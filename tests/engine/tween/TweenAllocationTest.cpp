/*
 * Guards against heap allocations while tweens run and against growth of the tween pool. Setup and
 * warm-up happen outside the counted sections, so first-use allocations do not spoil the result.
 * The tests then confirm that the measured work really took place or that slots were reused.
 */
#include <gtest/gtest.h>


#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "tests/engine/tween/TweenFixture.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs {
namespace {

class TweenAllocationTest : public test::TweenFixture {
protected:
    long CountFrames(int frames) {
        return test::AllocationCounter::During([&] { Step(frames); });
    }
};

TEST_F(TweenAllocationTest, HundredLoopingTweensAllocateNothingPerFrame) {
    float values[40] = {};
    int loopEnds = 0;
    // Each pass adds two tweens, so these 80 and the 20 below make the 100 asserted later. The
    // durations differ to spread the loop ends over many frames.
    for (int i = 0; i < 40; ++i) {
        Node* n = MakeNode("n");
        Tweens::LocalPosition(n, {float(i), 1, 0}, 0.1f + 0.01f * float(i))
            .SetLoops(-1, LoopType::Yoyo)
            .OnStepComplete([&loopEnds] { ++loopEnds; });
        Tweens::PunchLocalScale(n, {0.3f, 0.3f, 0}, 0.25f).SetLoops(-1);
    }
    for (int i = 0; i < 20; ++i) {
        // The lambdas capture this pointer by value; it stays valid because values outlives all
        // the stepping.
        float* v = &values[i];
        Tweens::To(
            nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 5, 0.2f)
            .SetLoops(-1)
            .SetUpdate(i % 2 == 0)
            .OnStepComplete([&loopEnds] { ++loopEnds; });
    }
    ASSERT_EQ(Tweens::ActiveCount(), 100);
    Step(10);  // warm up
    int endsBefore = loopEnds;
    float before = values[0];

    EXPECT_EQ(CountFrames(120), 0);
    // Idle tweens would also allocate nothing, so progress has to be proved separately.
    EXPECT_GT(loopEnds, endsBefore + 100) << "the tweens really ran through loop ends";
    EXPECT_NE(values[0], before);
    EXPECT_EQ(Tweens::ActiveCount(), 100);
}

TEST_F(TweenAllocationTest, AFinishedTweensSlotIsReusedWithoutGrowingThePool) {
    Node* n = MakeNode("n");
    // Both tweens of a round finish within its four frames, so no more than two slots are ever
    // needed at once.
    for (int round = 0; round < 20; ++round) {
        Tweens::LocalPosition(n, {float(round), 0, 0}, 0.05f);
        Tweens::DelayedCall(0.01f, [] {});
        Step(4);
    }
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(TweenService::Get().PoolSize(), 2u);
    // Making a tween in a recycled slot allocates only for its captures (here none beyond the pool).
    Step(1);
    // Only the creation is counted here, not a frame.
    EXPECT_EQ(test::AllocationCounter::During([&] { Tweens::LocalPosition(n, {1, 2, 3}, 0.05f); }), 0);
}

}  // namespace
}  // namespace bs
