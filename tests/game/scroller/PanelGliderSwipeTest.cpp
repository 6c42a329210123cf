#include <gtest/gtest.h>

#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

// Slow swipes on a list of five 800 x 400 panels in the middle of a 1920 x 1080 window (one canvas unit
// one pixel), judged by minimumSwipeFraction against the panel's visible length along the axis.
class PanelGliderSwipeTest : public test::ScrollerFixture {
protected:
    // A finger from the window's middle, `distance` pixels along the axis over 1.5 s, held, lifted.
    void SlowSwipe(PanelGlider::MovementAxis axis, float distance) {
        const Vector2 middle{960, 540};
        PointerDown(middle);
        Step();
        for (int f = 1; f <= 90; ++f) {
            float d = distance * float(f) / 90.0f;
            PointerMove(axis == PanelGlider::MovementAxis::Horizontal ? Vector2{middle.x + d, middle.y}
                                                                      : Vector2{middle.x, middle.y + d});
            Step();
        }
        Step(20);
        PointerUp();
        Step();
        StepSeconds(1.5f);
    }
};

TEST_F(PanelGliderSwipeTest, ASlowSwipeOverTheFractionTurnsTowardsWhereTheFingerCameFrom) {
    using Axis = PanelGlider::MovementAxis;
    struct Case {
        const char* swipe;
        Axis axis;
        float fraction;
        float distance;  // pixels; the visible length is 800 across and 400 up
        int expected;    // from panel 2
    };
    const Case cases[] = {
        {"left, 0.36 of 800", Axis::Horizontal, 1 / 3.0f, -290, 3},
        {"right, 0.36 of 800", Axis::Horizontal, 1 / 3.0f, 290, 1},
        {"left, 0.3 of 800", Axis::Horizontal, 1 / 3.0f, -240, 2},
        {"up, 0.36 of 400: the panel below comes in", Axis::Vertical, 1 / 3.0f, 145, 1},
        {"down, 0.36 of 400", Axis::Vertical, 1 / 3.0f, -145, 3},
        {"left, 0.36 of 800, no fraction set", Axis::Horizontal, 0, -290, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swipe);
        Build(5, [&](PanelGlider& g) {
            g.movementAxis = c.axis;
            g.minimumSwipeSpeed = 300;
            g.minimumSwipeFraction = c.fraction;
            g.startingPanel = 2;
        });
        SlowSwipe(c.axis, c.distance);
        EXPECT_EQ(glider->CurrentPanel(), c.expected);
        Object::DestroyImmediate(scroller);
        panelNodes.clear();
    }
}

}  // namespace
}  // namespace bs
