/*
 * Drags, flings and springs the content of a scroll view and checks its position and velocity
 * frame by frame. The fixture builds the scroll node, viewport and content; DragBy plays a drag
 * through the real pointer path, and X and Y read where the content ended up. Pointer moves are in
 * screen pixels and content positions in UI units, so expected distances are twice the pixels.
 * Tests set the movement type and inertia before they drag, as both shape the result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace bs {
namespace {

using test::UiFixture;
using Movement = ScrollRect::MovementType;

// A 600 x 400 view over 1200 x 800 content, both centred: the content may move by +-300 on x and
// +-200 on y. The screen is 960 x 540, so one screen pixel is two UI units.
class ScrollRectTest : public UiFixture {
protected:
    ScrollRectTest() {
        engine->SetScreenSize(960, 540);
        scrollNode = MakeNode("Scroll", canvasNode);
        scrollNode->SetSizeDelta({600, 400});
        Node* viewport = MakeNode("Viewport", scrollNode);
        // Anchors at opposite corners with no extra size make the viewport exactly as large as the
        // scroll node, 600 x 400.
        viewport->SetAnchorMin({0, 0});
        viewport->SetAnchorMax({1, 1});
        viewport->SetSizeDelta({0, 0});
        // Gives the pointer something to hit. The drag then goes up from here to the ScrollRect on
        // the parent.
        viewport->AddComponent<Image>();
        content = MakeNode("Content", viewport);
        content->SetSizeDelta({1200, 800});
        scroll = scrollNode->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->viewport = viewport;
        Step();
    }

    static constexpr Vector2 CENTRE{480, 270};  // screen pixels
    static constexpr float UNITS_PER_PIXEL = 2;

    // Presses at the centre, crosses the drag threshold, then moves by `by` pixels.
    void DragBy(Vector2 by, int frames = 5, bool release = true) {
        PointerDown(CENTRE);
        Step();
        Vector2 start = CENTRE + Vector2{0, 12};  // past the threshold: the drag begins here
        PointerMove(start);
        Step();
        for (int i = 1; i <= frames; ++i) {
            // Worked out from the start each time instead of added up, so the last frame lands on
            // start + by without gathered rounding.
            PointerMove(start + by * (float(i) / float(frames)));
            Step();
        }
        if (release) {
            PointerUp();
            Step();
        }
    }
    float X() const { return content->AnchoredPosition().x; }
    float Y() const { return content->AnchoredPosition().y; }

    Node* scrollNode = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
};

// 60 pixels left and 30 up are -120 and 60 units, inside the limits of 300 and 200, so no edge
// affects the result. A switched-off axis must stay at 0.
TEST_F(ScrollRectTest, DragMovesContentByThePointerInUiUnitsOnEnabledAxesOnly) {
    struct Case {
        bool horizontal, vertical;
        Vector2 expected;
    };
    const Case cases[] = {
        {true, true, {-120, 60}}, {true, false, {-120, 0}}, {false, true, {0, 60}}, {false, false, {0, 0}}};
    for (const Case& c : cases) {
        // Every case starts from the middle, as the one before left the content moved.
        content->SetAnchoredPosition({0, 0});
        scroll->horizontal = c.horizontal;
        scroll->vertical = c.vertical;
        // Keeps the release of one case from carrying the content into the next.
        scroll->inertia = false;
        DragBy({-60, 30}, 5, false);
        EXPECT_NEAR(X(), c.expected.x, 1e-3f) << c.horizontal << c.vertical;
        EXPECT_NEAR(Y(), c.expected.y, 1e-3f) << c.horizontal << c.vertical;
        PointerUp();
        Step();
    }
}

// The release keeps the measured speed, and each frame after it first shrinks the speed and then
// moves the content by the new value.
TEST_F(ScrollRectTest, InertiaCarriesTheSwipeAndDecaysByTheDecelerationRate) {
    scroll->movementType = Movement::Unrestricted;
    DragBy({-100, 0}, 4, false);
    EXPECT_LT(scroll->velocity.x, -1000) << "measured while dragging: 50 units per frame";
    PointerUp();
    Step();
    // Read after the release has been handled, so the next Step is one plain frame of coasting.
    float before = scroll->velocity.x;
    float x0 = X();
    Step();
    float dt = test::EngineFixture::FRAME;
    EXPECT_NEAR(scroll->velocity.x, before * std::pow(0.135f, dt), 1e-2f);
    EXPECT_NEAR(X(), x0 + scroll->velocity.x * dt, 1e-3f);
    // After a second it has kept 13.5 % of its speed.
    float v1 = scroll->velocity.x;
    StepSeconds(1);
    EXPECT_NEAR(scroll->velocity.x / v1, 0.135f, 1e-3f);
    // Decay alone never gets to exactly 0. By now about 0.135^7, or 8e-7, of the speed would be
    // left, well below the cut-off that sets it to 0.
    StepSeconds(6);
    EXPECT_EQ(scroll->velocity.x, 0) << "stops below one unit per second";
    float rest = X();
    Step(10);
    EXPECT_EQ(X(), rest);
}

// Each frame closes a fixed share of the gap between the reported and the true speed. If a frame
// is 1/60 s, the speed is 1200 and the share 1/6, which gives 200, 367 and 506 in the first three
// frames.
TEST_F(ScrollRectTest, DragVelocityIsASmoothedMeasureOfTheMovement) {
    scroll->movementType = Movement::Unrestricted;
    PointerDown(CENTRE);
    Step();
    Vector2 p = CENTRE + Vector2{12, 0};
    PointerMove(p);
    Step();  // the drag begins here; the content has not moved yet
    EXPECT_EQ(scroll->velocity, (Vector2{}));
    const float speed = 10 * UNITS_PER_PIXEL / test::EngineFixture::FRAME;  // 10 pixels a frame
    const float blend = test::EngineFixture::FRAME * 10;
    float expected = 0;
    for (int i = 0; i < 3; ++i) {
        p.x += 10;
        PointerMove(p);
        Step();
        expected += (speed - expected) * blend;
        EXPECT_NEAR(scroll->velocity.x, expected, 0.5f) << "frame " << i;
    }
    // Long enough for the remaining gap to fade, so the measure settles on the true speed.
    for (int i = 0; i < 60; ++i) {
        p.x += 10;
        PointerMove(p);
        Step();
    }
    EXPECT_NEAR(scroll->velocity.x, speed, 1);
}

// Inertia matters only at the release: the speed is measured as usual during the drag and then set
// to zero instead of being carried on.
TEST_F(ScrollRectTest, WithoutInertiaTheContentStopsAtTheRelease) {
    scroll->inertia = false;
    DragBy({-100, 0}, 4, false);
    EXPECT_LT(scroll->velocity.x, 0) << "the swipe speed is still measured";
    PointerUp();
    Step();
    float x = X();
    Step(10);
    EXPECT_EQ(X(), x);
    EXPECT_EQ(scroll->velocity, (Vector2{}));
}

// The limits are 300 and -200, so the content starts 200 and 150 units outside. It must come back
// in small steps, never turn round on x, and not cross either limit on the way.
TEST_F(ScrollRectTest, ElasticSpringsBackWithoutOvershooting) {
    content->SetAnchoredPosition({500, -350});  // past both edges
    Step();
    EXPECT_GT(X(), 450) << "a spring, not a jump";
    float lastX = X();
    for (int i = 0; i < 60; ++i) {
        Step();
        EXPECT_LE(X(), lastX);
        EXPECT_GE(X(), 300 - 1e-3f) << "frame " << i;
        EXPECT_LE(Y(), -200 + 1e-3f) << "frame " << i;
        lastX = X();
    }
    EXPECT_NEAR(X(), 300, 0.5f);
    EXPECT_NEAR(Y(), -200, 0.5f);
}

// Half of the 200 units past the limit is the most that may show, so the content stops short of
// 400. The way back needs no inertia, which is off here.
TEST_F(ScrollRectTest, ElasticDragPastTheEdgeFollowsThePointerLessAndLess) {
    scroll->inertia = false;
    DragBy({250, 0}, 10, false);  // 500 units: 200 past the right limit of 300
    float stretched = X();
    EXPECT_GT(stretched, 300);
    EXPECT_LT(stretched, 300 + 200 * 0.5f);
    PointerUp();
    Step();
    StepSeconds(1);
    EXPECT_NEAR(X(), 300, 0.5f);
}

// The drag asks for (800, -600) units and gets only the limits, (300, -200).
TEST_F(ScrollRectTest, ClampedNeverLeavesTheRange) {
    scroll->movementType = Movement::Clamped;
    DragBy({400, -300}, 8, false);  // far past two edges
    EXPECT_NEAR(X(), 300, 1e-3f);
    EXPECT_NEAR(Y(), -200, 1e-3f);
    PointerUp();
    Step();
    // Fast enough to cross the whole range and meet the other edge. The position is checked in
    // every frame, since a single frame outside would already break the rule.
    scroll->velocity = {-20000, 0};
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_GE(X(), -300 - 1e-3f);
    }
    EXPECT_NEAR(X(), -300, 1e-3f);
}

// 1000 pixels are 2000 units, far past the limit of 300, and no spring may pull the content back
// afterwards.
TEST_F(ScrollRectTest, UnrestrictedGoesAnywhereAndStaysThere) {
    scroll->movementType = Movement::Unrestricted;
    scroll->inertia = false;
    DragBy({1000, 0}, 5);
    EXPECT_NEAR(X(), 2000, 1e-3f);
    StepSeconds(2);
    EXPECT_NEAR(X(), 2000, 1e-3f);
}

// A velocity from code goes through the same decay, then move, as a fling, hence the factor k in
// the first frame. Left alone, 3000 units per second would carry about 3000 / 2.0 = 1500 units, so
// x is sure to meet its edge at 300.
TEST_F(ScrollRectTest, VelocitySetByCodeMovesTheContentWithoutADrag) {
    scroll->velocity = {3000, -300};
    Step();
    float dt = test::EngineFixture::FRAME;
    float k = std::pow(0.135f, dt);
    EXPECT_NEAR(X(), 3000 * k * dt, 1e-3f);
    EXPECT_NEAR(Y(), -300 * k * dt, 1e-3f);
    StepSeconds(3);
    EXPECT_NEAR(X(), 300, 0.5f) << "coasted into the edge and sprang back";

    // A locked axis stays put whatever the code asks.
    scroll->vertical = false;
    float y = Y();
    scroll->velocity = {0, 2000};
    Step(30);
    EXPECT_EQ(Y(), y);
}

// Content narrower than the view has no range to scroll in, so the pivot picks its resting place.
// With the pivot at 0 the left edge starts at x = 50 and has to travel to -300.
TEST_F(ScrollRectTest, SmallContentRestsOnItsPivotSide) {
    content->SetSizeDelta({200, 800});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({50, 0});
    StepSeconds(1);
    // Pivot on the left: narrow content sits at the view's left edge (x = -300 in view space).
    EXPECT_NEAR(content->GetRect().x + content->LocalPosition().x, -300, 0.5f);
}

// The press alone is enough: the pointer does not move, so no drag ever begins. Without limits on
// the movement, no edge can be what stops the view.
TEST_F(ScrollRectTest, PressStopsACoastingView) {
    scroll->movementType = Movement::Unrestricted;
    scroll->velocity = {2000, 0};
    Step(3);
    ASSERT_GT(scroll->velocity.x, 0);
    PointerDown(CENTRE);
    Step();
    EXPECT_EQ(scroll->velocity, (Vector2{}));
    float x = X();
    Step(5);
    EXPECT_EQ(X(), x);
}

TEST_F(ScrollRectTest, DisabledScrollRectIgnoresDragsAndCode) {
    scroll->SetEnabled(false);
    DragBy({-100, 50}, 5);
    EXPECT_EQ(content->AnchoredPosition(), (Vector2{}));
    scroll->velocity = {1000, 0};
    Step(10);
    EXPECT_EQ(content->AnchoredPosition(), (Vector2{}));
    scroll->SetEnabled(true);
    DragBy({-100, 0}, 5, false);
    // The velocity set while disabled must add nothing: the content ends at just the 200 units of
    // this drag.
    EXPECT_NEAR(X(), -200, 1e-3f);
}

// The pointer's movement has to be taken back through the view's own transform: (0, 60) turned
// back by 90 degrees is (60, 0), and divided by the scale of 0.5 it is (120, 0).
TEST_F(ScrollRectTest, ScrollInsideARotatedAndScaledParentFollowsThePointer) {
    scrollNode->SetLocalEulerAngles({0, 0, 90});
    scrollNode->SetLocalScale({0.5f, 0.5f, 1});
    scroll->movementType = Movement::Unrestricted;
    scroll->inertia = false;
    DragBy({0, 30}, 3, false);  // 30 pixels up the screen = 60 UI units = 120 units of the half-size view
    // The view is turned a quarter turn anticlockwise: screen up is its local +x.
    EXPECT_NEAR(X(), 120, 1e-2f);
    EXPECT_NEAR(Y(), 0, 1e-2f);
}

}  // namespace
}  // namespace bs
