/*
 * Drives a five-panel list, or a shorter one where the ends or emptiness matter, through drags,
 * releases and direct calls, and checks which panel becomes the target, how the content glides
 * there and which events are raised. A drag or a call first sets the target; the following frames
 * then move the content until the target becomes the current panel. Most tests therefore check the
 * target first, step frames and check the resting position last. Table-driven tests rebuild the
 * scroller for each case, so no state carries over.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/scroller/ScrollerFixture.h"

namespace bs {
namespace {

using Snap = PanelGlider::SnapTarget;
using Dir = PanelGlider::Direction;

class PanelGliderSnapTest : public test::ScrollerFixture {
protected:
    // Five 800-wide panels, 1000 apart, opened on panel 2: panel i sits 1000 * (i - 2) from the centre.
    PanelGlider* BuildFive(std::function<void(PanelGlider&)> extra = {}) {
        // The extra settings run after the starting panel is set, so a test could also override
        // that.
        return Build(5, [extra](PanelGlider& g) {
            g.startingPanel = 2;
            if (extra) extra(g);
        });
    }
};

TEST_F(PanelGliderSnapTest, LaysOutPanelsAndOpensOnTheStartingPanel) {
    BuildFive();
    EXPECT_FLOAT_EQ(glider->size.x, 800);
    // The step of 1000 is the panel width of 800 plus a gap of a quarter width, 200. The 400 is
    // half a width, so panel 0 is placed at 400 and panel 3 at 3400.
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(panelNodes[i]->AnchoredPosition().x, 1000.0f * i + 400);
    // Five steps less the gap that would follow the last panel: 5000 - 200 = 4800.
    EXPECT_FLOAT_EQ(content->SizeDelta().x, 800 * 1.25f * 5 - 0.25f * 800);
    // The content moves against the panel index: opening on panel 2 shifts it by two steps, to
    // -2000. The checks of resting positions further down use the same rule.
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -2000);
    EXPECT_EQ(glider->CurrentPanel(), 2);
    EXPECT_FLOAT_EQ(glider->DisplacementFromCenter(2).Length(), 0);
    EXPECT_FLOAT_EQ(glider->DisplacementFromCenter(4).x, 2000);
    EXPECT_FLOAT_EQ(glider->DistBetweenElements(), 1000);
    EXPECT_NEAR(glider->DistBetweenElementsGlobal(), 1000.0f / 108.0f, 1e-3f);
}

// Offset and release direction are set apart from each other, so the table can hold a drag to one
// side that ends with a flick to the other.
TEST_F(PanelGliderSnapTest, SelectionFollowsSnapTargetReleaseDirectionAndMinimumSpeed) {
    struct Case {
        Snap snap;
        Dir direction;
        float dx;            // how far the content was moved before release
        float releaseSpeed;  // with minimumSwipeSpeed 50
        int expected;
    };
    // With dx -300, panel 2 lies at -300 and panel 3 at 700: the nearest is 2, and a left flick
    // with Next moves on to 3. With dx -700, panel 3 lies at 300 and is already the nearest, so
    // the same flick stays on 3 and does not skip to 4. The last two rows fix the limit as
    // exclusive: 50 still gives the nearest, 51 counts as a swipe.
    const Case cases[] = {
        {Snap::Next, Dir::Left, -300, 500, 3},  // moving on to the next panel
        {Snap::Next, Dir::Left, 300, 500, 2},   // swiped back: no row matches, the nearest
        {Snap::Next, Dir::Right, 300, 500, 1},
        {Snap::Next, Dir::Right, -300, 500, 2},
        {Snap::Next, Dir::Left, -700, 500, 3},  // panel 3 already crossed: it is the nearest
        {Snap::Previous, Dir::Right, -300, 500, 3},
        {Snap::Previous, Dir::Left, 300, 500, 1},
        {Snap::Previous, Dir::Left, -300, 500, 2},
        {Snap::Nearest, Dir::Left, -300, 500, 2},
        {Snap::Nearest, Dir::Left, -700, 500, 3},
        {Snap::Next, Dir::Left, -300, 50, 2},  // at the minimum speed: the nearest
        {Snap::Next, Dir::Left, -300, 51, 3},
    };
    for (const Case& c : cases) {
        Object::DestroyImmediate(scroller);
        panelNodes.clear();
        BuildFive([&](PanelGlider& g) {
            g.snapTarget = c.snap;
            g.minimumSwipeSpeed = 50;
        });
        // A drag that leaves the content dx from panel 2 and ends at the release speed, along x.
        PointerEventData e;
        // The order matters: the velocity has to be in place before OnEndDrag, which takes the
        // release direction and speed from it. The target is not chosen there but in the next
        // frame, hence the check that nothing is selected yet.
        glider->OnBeginDrag(e);
        Nudge(c.dx);
        scroll->velocity = {c.direction == Dir::Left ? -c.releaseSpeed : c.releaseSpeed, 0};
        glider->OnEndDrag(e);
        ASSERT_EQ(glider->ReleaseDirection(), c.direction);
        ASSERT_FALSE(glider->Selected());
        Step(1, 0);  // the frame after the release selects; a frame of no length moves nothing
        EXPECT_EQ(glider->TargetPanel(), c.expected)
            << "snap " << int(c.snap) << " dir " << int(c.direction) << " dx " << c.dx << " speed " << c.releaseSpeed;
        EXPECT_TRUE(glider->Selected());
    }
}

TEST_F(PanelGliderSnapTest, ThresholdSpeedMinusOneSelectsInTheFirstFrameAfterTheDrag) {
    BuildFive();
    PointerEventData e;
    glider->OnBeginDrag(e);
    EXPECT_FALSE(glider->Selected());
    // A negative x velocity is a release to the left, and the release speed is its length, so
    // -3000 reads back as 3000.
    scroll->velocity = {-3000, 0};
    glider->OnEndDrag(e);
    EXPECT_EQ(glider->ReleaseDirection(), Dir::Left);
    EXPECT_FLOAT_EQ(glider->ReleaseSpeed(), 3000);
    Step();
    EXPECT_TRUE(glider->Selected()) << "selected at once whatever the scroll view's speed";
}

TEST_F(PanelGliderSnapTest, PositiveThresholdWaitsForTheScrollViewToSlowDown) {
    BuildFive([](PanelGlider& g) { g.thresholdSnappingSpeed = 200; });
    PointerEventData e;
    glider->OnBeginDrag(e);
    scroll->velocity = {-1000, 0};
    glider->OnEndDrag(e);
    Step();
    EXPECT_FALSE(glider->Selected());
    // The comparison works both ways: no selection while the speed is above 200, and selection in
    // the very first frame that sees 200 or less. The limit of 600 frames ends the loop if the
    // view never slows down, and the check after it then fails.
    for (int i = 0; i < 600 && !glider->Selected(); ++i) {
        float speedSeen = scroll->velocity.Length();  // what the glider reads in the next frame
        Step();
        EXPECT_EQ(glider->Selected(), speedSeen <= 200.0f) << speedSeen;
    }
    EXPECT_TRUE(glider->Selected());
}

TEST_F(PanelGliderSnapTest, NextAndPreviousAtTheEnds) {
    struct Case {
        bool infinite;
        int start;
        bool next;
        int expected;
    };
    // Without wrapping, a step past an end keeps the target: 4 stays 4 and 0 stays 0. With
    // wrapping, 4 goes on to 0 and 0 back to 4. The two rows from panel 2 are ordinary steps away
    // from the ends.
    const Case cases[] = {{false, 4, true, 4}, {true, 4, true, 0},  {false, 0, false, 0},
                          {true, 0, false, 4}, {false, 2, true, 3}, {false, 2, false, 1}};
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Build(5, [&](PanelGlider& g) {
            g.startingPanel = c.start;
            g.infinitelyScroll = c.infinite;
        });
        // The glider is new in each case, so a fresh log is attached after the build. No frame is
        // stepped before the checks: target and event must both be there when the call returns.
        EventLog events;
        Listen(events);
        if (c.next)
            glider->GoToNextPanel();
        else
            glider->GoToPreviousPanel();
        EXPECT_EQ(glider->TargetPanel(), c.expected) << c.infinite << " " << c.start << " " << c.next;
        EXPECT_EQ(events.selected, 1) << "onPanelSelected is raised even when the target stays";
    }
}

TEST_F(PanelGliderSnapTest, EqualDistancesPickTheLowerIndex) {
    BuildFive();
    // Panel 2 is now at -500 and panel 3 at 500. The second nudge adds to the first, giving
    // -500.01 and 499.99, so the tie is broken in favour of panel 3.
    Nudge(-500);  // halfway between panels 2 and 3
    EXPECT_EQ(glider->DetermineNearestPanel(), 2);
    Nudge(-0.01f);
    EXPECT_EQ(glider->DetermineNearestPanel(), 3);
}

TEST_F(PanelGliderSnapTest, EventTimingOfAGlideToAnotherPanel) {
    BuildFive();
    EventLog events;
    Listen(events);
    Vector2 before = content->AnchoredPosition();
    glider->GoToPanel(3);
    EXPECT_EQ(events.selected, 1);
    EXPECT_EQ(events.contentAtSelected, before) << "raised before the content moves";
    int frames = 0;
    // Arrival means coming closer than 80 to the target, so a frame that has not raised
    // onPanelChanged must still be 80 or more away. The limit of 200 frames keeps a glide that
    // never arrives from hanging the test.
    while (events.changed == 0 && frames < 200) {
        Step();
        ++frames;
        float d = glider->DisplacementFromCenter(3).Length();
        if (events.changed == 0) {
            EXPECT_GE(d, 80.0f);
        }
    }
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(events.currentAtChanged, 3) << "CurrentPanel is set just before the event";
    // The arriving frame raises onPanelChanged in place of onPanelChanging: an arrival in frame 12
    // leaves 11 changing events.
    EXPECT_EQ(events.changing, frames - 1) << "every earlier frame of the glide raised onPanelChanging";
    int changingBefore = events.changing;
    Step(60);
    EXPECT_EQ(events.changed, 1) << "once per arrival";
    EXPECT_EQ(events.changing, changingBefore);
    EXPECT_NEAR(content->AnchoredPosition().x, -3000, 0.5f) << "keeps pulling towards the target";
}

TEST_F(PanelGliderSnapTest, TargetEqualToCurrentGlidesBackWithoutChangeEvents) {
    BuildFive();
    EventLog events;
    Listen(events);
    // The content is pushed to -2300 while panel 2 remains the current one. The glide back to
    // -2000 moves the view but changes no panel, so both counters stay at zero.
    Nudge(-300);
    glider->GoToPanel(2);
    Step(120);
    EXPECT_NEAR(content->AnchoredPosition().x, -2000, 0.5f);
    EXPECT_EQ(events.changing, 0);
    EXPECT_EQ(events.changed, 0);
}

TEST_F(PanelGliderSnapTest, HoldingThePointerFreezesTheGlide) {
    BuildFive();
    glider->GoToPanel(4);
    PointerEventData e;
    // The press comes before any frame has run, so the content has not started towards panel 4.
    // The target survives the hold, and the release alone is enough to set the glide going.
    glider->OnPointerDown(e);
    float x = content->AnchoredPosition().x;
    Step(30);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, x);
    glider->OnPointerUp(e);
    Step(30);
    EXPECT_LT(content->AnchoredPosition().x, x - 100);
}

TEST_F(PanelGliderSnapTest, HardSnapSwitchesInertiaOffOnSelectionAndOnAtDragBegin) {
    for (bool hard : {true, false}) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        BuildFive([hard](PanelGlider& g) { g.hardSnap = hard; });
        scroll->inertia = true;
        glider->GoToPanel(1);
        EXPECT_EQ(scroll->inertia, !hard);
        PointerEventData e;
        // Inertia is cleared by hand first, so a true value afterwards can only come from
        // OnBeginDrag. Without hardSnap it has to stay false, which shows that the drag then
        // leaves the setting alone.
        scroll->inertia = false;
        glider->OnBeginDrag(e);
        EXPECT_EQ(scroll->inertia, hard);
    }
}

TEST_F(PanelGliderSnapTest, SnapsInOneFrameWhenFrameTimeTimesSpeedReachesOne) {
    // A speed of 60 over a frame of 1/60 s gives a factor of 1, the whole way at once: the content
    // goes from -2000 to 0, and the current panel follows in the same frame.
    BuildFive([](PanelGlider& g) { g.snappingSpeed = 60; });
    glider->GoToPanel(0);
    Step(1, 1.0f / 60);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0);
    EXPECT_EQ(glider->CurrentPanel(), 0);
}

TEST_F(PanelGliderSnapTest, ZeroLengthFrameKeepsTheMeasuredVelocity) {
    BuildFive();
    glider->GoToPanel(4);
    Step(3);
    Vector2 v = glider->Velocity();
    Vector2 prev = glider->PreviousContentAnchoredPosition();
    // With a velocity of zero the comparison after the empty frame would prove little, so the test
    // insists on real movement first.
    ASSERT_GT(v.Length(), 0);
    EXPECT_LE(v.Length(), 100.0f + 1e-3f) << "the measured velocity is capped at 100";
    // This gives the zero-length frame a displacement it could measure. Velocity is distance over
    // time, so using it would mean dividing by zero; both the velocity and the remembered position
    // must stay as they were.
    Nudge(-50);
    Step(1, 0);
    EXPECT_EQ(glider->Velocity(), v);
    EXPECT_EQ(glider->PreviousContentAnchoredPosition(), prev);
    EXPECT_EQ(log->Count(LogLevel::Exception), 0u);
}

TEST_F(PanelGliderSnapTest, EmptyContentDoesNothing) {
    Build(0);
    Step(5);
    EXPECT_EQ(glider->NumberOfPanels(), 0);
    EXPECT_TRUE(glider->Panels().empty());
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

// The view rests topOffset above a panel, so arriving is measured along the list's axis: any
// offset, on either axis, ends in one onPanelChanged.
TEST_F(PanelGliderSnapTest, ArrivesWhateverTheTopOffset) {
    using Axis = PanelGlider::MovementAxis;
    struct Case {
        Axis axis;
        float topOffset;
    };
    // The offsets lie on both sides of the arrival distance of 80. If the offset counted towards
    // that distance, a view resting 80 or 500 away would never arrive and onPanelChanged would not
    // come. On the vertical axis the offset lies along the list itself, so both axes are covered.
    const Case cases[] = {{Axis::Horizontal, 0},   {Axis::Horizontal, 79},   {Axis::Horizontal, 80},
                          {Axis::Horizontal, 500}, {Axis::Horizontal, -300}, {Axis::Vertical, 0},
                          {Axis::Vertical, 80},    {Axis::Vertical, 500},    {Axis::Vertical, -300}};
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        BuildFive([&](PanelGlider& g) {
            g.movementAxis = c.axis;
            g.topOffset = c.topOffset;
        });
        EventLog events;
        Listen(events);
        glider->GoToPanel(3);
        Step(120);
        EXPECT_EQ(events.changed, 1) << "axis " << int(c.axis) << ", offset " << c.topOffset;
        EXPECT_EQ(glider->CurrentPanel(), 3) << "axis " << int(c.axis) << ", offset " << c.topOffset;
        EXPECT_LT(events.changing, 30) << "axis " << int(c.axis) << ", offset " << c.topOffset << ": changing stops";
        Vector2 rest = glider->DisplacementFromCenter(3);
        EXPECT_NEAR(rest.x, 0, 0.5f);
        EXPECT_NEAR(rest.y, c.topOffset, 0.5f) << "the view rests topOffset above the panel";
        // Resting there, the panel it rests on is the nearest: next is the one after it.
        glider->GoToNextPanel();
        EXPECT_EQ(glider->TargetPanel(), 4) << "axis " << int(c.axis) << ", offset " << c.topOffset;
    }
}

// A list switched off (or hidden) while the finger is on it misses the release: it must not stay
// held, and glides again once it is back.
TEST_F(PanelGliderSnapTest, SwitchedOffWhileHeldItGlidesAgainWhenBack) {
    struct Case {
        bool drag;        // the finger also dragged the list
        bool deactivate;  // the node is hidden rather than the component switched off
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        BuildFive();
        const Vector2 centre{960, 540};
        PointerDown(centre);
        Step();
        if (c.drag)
            for (int i = 1; i <= 6; ++i) {
                PointerMove(centre - Vector2{30.0f * float(i), 0});
                Step();
            }
        // These checks make sure the list really is held, and dragged where the case asks for it,
        // before it is switched off; otherwise the later checks would pass without testing
        // anything.
        ASSERT_TRUE(glider->Pressing());
        ASSERT_EQ(glider->Dragging(), c.drag);
        if (c.deactivate)
            scroller->SetActive(false);
        else
            glider->SetEnabled(false);
        // The finger lifts while the list is off, so the glider gets no release of its own to
        // clear the held state.
        PointerUp(centre);
        Step(3);
        if (c.deactivate)
            scroller->SetActive(true);
        else
            glider->SetEnabled(true);
        EXPECT_FALSE(glider->Pressing()) << "drag " << c.drag << ", deactivate " << c.deactivate;
        EXPECT_FALSE(glider->Dragging()) << "drag " << c.drag << ", deactivate " << c.deactivate;
        // A held pointer freezes the glide, so reaching panel 4 shows that the press is truly over
        // and not just reported so.
        glider->GoToPanel(4);
        Step(120);
        EXPECT_EQ(glider->CurrentPanel(), 4) << "drag " << c.drag << ", deactivate " << c.deactivate;
        EXPECT_NEAR(glider->DisplacementFromCenter(4).x, 0, 0.5f);
    }
}

// Switched back on while the finger still drags the scroll view, the list takes the drag over: it
// follows the finger without pulling back to its old target, and settles after the release.
TEST_F(PanelGliderSnapTest, SwitchedBackOnMidDragItFollowsTheFinger) {
    BuildFive();
    const Vector2 centre{960, 540};
    PointerDown(centre);
    Step();
    for (int i = 1; i <= 4; ++i) {
        PointerMove(centre - Vector2{30.0f * float(i), 0});
        Step();
    }
    glider->SetEnabled(false);
    for (int i = 5; i <= 8; ++i) {
        PointerMove(centre - Vector2{30.0f * float(i), 0});
        Step();
    }
    // The drag has to be picked up by the switch itself: Dragging is checked before another move
    // or frame.
    glider->SetEnabled(true);
    EXPECT_TRUE(glider->Dragging());
    float x = content->AnchoredPosition().x;
    for (int i = 9; i <= 14; ++i) {
        PointerMove(centre - Vector2{30.0f * float(i), 0});
        Step();
    }
    // The finger goes from 240 to 420 left of the centre after x is read, six moves of 30, so the
    // content must shift by exactly -180. Any pull towards the old target would show as a
    // difference.
    EXPECT_NEAR(content->AnchoredPosition().x - x, -180, 0.5f) << "the content moved with the finger only";
    // The release is at the position of the last move, so it adds no movement of its own.
    PointerUp(centre - Vector2{420, 0});
    Step(120);
    EXPECT_FALSE(glider->Dragging());
    EXPECT_NEAR(glider->DisplacementFromCenter(glider->CurrentPanel()).x, 0, 0.5f) << "settled on a panel";
}

// Stepping through a list that has been emptied changes nothing, so the next panel added opens the
// list on itself.
TEST_F(PanelGliderSnapTest, NextOrPreviousOnAnEmptiedListLeavesItReadyForTheNextAdd) {
    struct Case {
        bool infinite;
        bool next;
    };
    // Both scrolling modes are tried because they treat a step past the end differently, one
    // wrapping and the other stopping, and neither has a panel to land on here.
    const Case cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const Case& c : cases) {
        if (scroller) Object::DestroyImmediate(scroller);
        panelNodes.clear();
        Build(3, [&](PanelGlider& g) { g.infinitelyScroll = c.infinite; });
        Node* extra = MakeNode("Extra", canvasNode);
        extra->AddComponent<Image>();
        for (int i = 0; i < 3; ++i) glider->RemoveFromBack();
        ASSERT_EQ(glider->NumberOfPanels(), 0);
        EventLog events;
        Listen(events);
        if (c.next)
            glider->GoToNextPanel();
        else
            glider->GoToPreviousPanel();
        // Unlike a step that stays on an end panel, which still raises onPanelSelected, a step
        // with no panels raises nothing.
        EXPECT_EQ(events.selected, 0) << "nothing to select";
        glider->AddToBack(extra);
        Step(60);
        EXPECT_EQ(glider->CurrentPanel(), 0) << "infinite " << c.infinite << ", next " << c.next;
        EXPECT_EQ(glider->TargetPanel(), 0) << "infinite " << c.infinite << ", next " << c.next;
        EXPECT_NEAR(glider->DisplacementFromCenter(0).Length(), 0, 0.5f) << "the view stands on the new panel";
        // This node hangs on the canvas and not on the scroller, so destroying the scroller for
        // the next case would leave it behind.
        Object::DestroyImmediate(extra);
    }
}

}  // namespace
}  // namespace bs
