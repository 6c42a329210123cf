#include <gtest/gtest.h>

#include <array>

#include "tests/game/stage/StageFixture.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs {
namespace {

using test::AllocationCounter;

// A full stage (19 musicians, 8 spots) drifting on its own, as it does while nobody plays.
class StageAllocationTest : public test::StageFixture {
protected:
    static constexpr int CHARACTERS = 19;
    using Order = std::array<Node*, CHARACTERS>;

    void SetUp() override {
        Options o;
        o.characters = CHARACTERS;
        o.spots = EightSpots();
        BuildStage(o);
    }
    Order ChildOrder() const {
        Order order{};
        for (size_t i = 0; i < order.size(); ++i) order[i] = content->Child(i);
        return order;
    }
};

TEST_F(StageAllocationTest, ADriftingStageAllocatesNothingInFramesWithoutAWrap) {
    StepSeconds(2.0f);  // up to speed, the first wraps done, every reused buffer grown
    ASSERT_TRUE(carousel->IsMoving());
    float startX = content->AnchoredPosition().x;
    int checked = 0, wrapFrames = 0;
    for (int f = 0; f < 900; ++f) {
        Order before = ChildOrder();
        const Ref<Node>* panels = glider->Panels().data();
        long allocations = AllocationCounter::During([&] { Step(); });
        // A panel wrapping round the seam rebuilds the panel arrays: not a steady frame.
        if (ChildOrder() != before || glider->Panels().data() != panels) {
            ++wrapFrames;
            continue;
        }
        ++checked;
        EXPECT_EQ(allocations, 0) << "frame " << f;
    }
    EXPECT_GT(content->AnchoredPosition().x, startX + 1000) << "the row drifted";
    EXPECT_GE(wrapFrames, 4) << "panels crossed the seam";
    EXPECT_GE(checked, 800) << "too few steady frames were checked";
    for (CharacterBase* c : characters) EXPECT_TRUE(c->GetAudioSource()->IsPlaying());
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace bs
