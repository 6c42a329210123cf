#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/Time.h"
#include "tests/game/scroller/DriftingCarousel.h"
#include "tests/game/scroller/ScrollerFixture.h"
#include "tests/support/AllocationCounter.h"

BS_COUNT_HEAP_ALLOCATIONS();

namespace bs {
namespace {

using test::AllocationCounter;
using test::DriftingCarousel;

// The stage's carousel drifting right as the carousel component pushes it, frame after frame.
class PanelGliderDriftTest : public test::ScrollerFixture {
protected:
    using Order = std::array<Node*, DriftingCarousel::PANELS>;

    PanelGliderDriftTest() {
        Options o;
        o.panels = DriftingCarousel::PANELS;
        o.size = DriftingCarousel::STRIP;
        o.configure = DriftingCarousel::Configure;
        Build(o);
    }

    void DriftFrame() {
        glider->AddVelocity({DriftingCarousel::DRIFT_SPEED * Time::DeltaTime(), 0});
        Step();
    }

    Order ChildOrder() const {
        Order o{};
        for (size_t i = 0; i < o.size(); ++i) o[i] = content->Child(i);
        return o;
    }
};

TEST_F(PanelGliderDriftTest, EachSeamCrossingWrapsOnePanelOnce) {
    // Far enough for several panels to cross the seam at the carousel's drifting speed.
    for (int i = 0; i < 60; ++i) DriftFrame();
    const float start = content->AnchoredPosition().x;
    int wraps = 0;
    for (int f = 0; f < 600; ++f) {
        Order before = ChildOrder();
        DriftFrame();
        Order after = ChildOrder();
        if (after == before) continue;
        ++wraps;
        // Drifting right, the right-most panel moves to the front; everything else keeps its order.
        EXPECT_EQ(after[0], before.back()) << "frame " << f;
        for (size_t i = 1; i < after.size(); ++i) ASSERT_EQ(after[i], before[i - 1]) << "frame " << f;
    }
    float travelled = content->AnchoredPosition().x - start;
    float step = glider->DistBetweenElements();
    ASSERT_GT(step, 0);
    ASSERT_GT(travelled, 4 * step) << "the row did drift";
    // One wrap per panel step travelled, give or take the one in progress.
    EXPECT_NEAR(float(wraps), travelled / step, 1.0f);
    // And the row is whole: every panel within half a wrap distance of the centre.
    for (int i = 0; i < DriftingCarousel::PANELS; ++i)
        EXPECT_LE(std::fabs(glider->DisplacementFromCenter(i).x), glider->ContentLength() / 2) << i;
}

TEST_F(PanelGliderDriftTest, DriftingFramesWithoutAWrapAllocateNothing) {
    for (int i = 0; i < 30; ++i) DriftFrame();  // up to speed, every reused buffer grown
    int checked = 0;
    int wrapFrames = 0;
    for (int f = 0; f < 600; ++f) {
        Order before = ChildOrder();
        const Ref<Node>* panelsBefore = glider->Panels().data();
        long allocations = AllocationCounter::During([&] { DriftFrame(); });
        // A wrap rebuilds the panel arrays; those frames are not steady ones.
        if (ChildOrder() != before || glider->Panels().data() != panelsBefore) {
            ++wrapFrames;
            continue;
        }
        ++checked;
        EXPECT_EQ(allocations, 0) << "frame " << f;
    }
    EXPECT_GT(wrapFrames, 0) << "the drift crossed a seam";
    EXPECT_GE(checked, 500) << "too few steady frames were checked";
}

}  // namespace
}  // namespace bs
