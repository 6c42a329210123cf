/*
 * Checks when the carousel row may drift by itself, what pauses it and for how long, and how the
 * row scrolls and slides in or out of view. Most tests build the stage, let it run, press or drag
 * through the simulated pointer, and then step frames until the drift returns, timing it on the
 * engine's unscaled clock. The drift tests build their own stage and measure the push directly, as
 * the change of scroll velocity per frame. They also change the global time scale, which has to be
 * put back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Time.h"
#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

class CharactersCarouselTest : public test::StageFixture {
protected:
    void Build(bool handGuide = false, bool appear = false) {
        Options o;
        // Character 4 is the locked one for the test that presses it; the others press 0 to 2,
        // which must stay unlocked to pause the drift.
        o.locked = {4};
        o.handGuide = handGuide;
        o.appearAnimation = appear;
        BuildStage(o);
    }
    // Unscaled, so the measured waits are in real seconds whatever the time scale is.
    double Now() const { return engine->GetTime().unscaledTime; }
    // Steps until the drift is allowed again (at most `limit` seconds); the time it took.
    double SecondsUntilDriftResumes(double since, double limit = 10) {
        while (!carousel->IsMoving() && Now() - since < limit) Step();
        // If the limit runs out this is about 10, so a drift that never returns fails the
        // comparison with 3.0 instead of hanging the test.
        return Now() - since;
    }
    // Leaves the pointer down; the stepped frame is the one that handles the press. Release() ends
    // it in the same way.
    void Press(const Node* n) {
        PointerDown(ScreenOf(n));
        Step();
    }
    void Release() {
        PointerUp();
        Step();
    }
    float ContentX() const { return content->AnchoredPosition().x; }
};

// Each round lasts a little over 1.4 s, so the third ends more than 4.2 s after the first press. A
// pause that counted from the first tap alone would be over by then, and the check inside the loop
// would fail.
TEST_F(CharactersCarouselTest, RepeatedTapsKeepTheDriftStoppedUntilThreeSecondsAfterTheLast) {
    Build();
    Step(10);
    ASSERT_TRUE(carousel->IsMoving());
    double lastPress = 0;
    for (int tap = 0; tap < 3; ++tap) {
        Press(characters[size_t(tap)]->GetNode());
        lastPress = Now() - FRAME;  // the press was handled in the frame just run
        StepSeconds(0.1f);
        Release();
        StepSeconds(1.3f);
        EXPECT_FALSE(carousel->IsMoving()) << "still paused after tap " << tap;
    }
    // The drift is polled once per frame, so the result can only be accurate to about a frame;
    // hence the tolerance.
    EXPECT_NEAR(SecondsUntilDriftResumes(lastPress), 3.0, 1.5 * FRAME);
}

TEST_F(CharactersCarouselTest, TheDriftResumesThreeSecondsAfterThePressNotAfterTheRelease) {
    Build();
    Step(10);
    Press(characters[1]->GetNode());
    double pressed = Now() - FRAME;
    // Long enough to tell the two rules apart: a wait counted from the release would give about
    // 5.5 s since the press, not 3.
    StepSeconds(2.5f);  // held still
    Release();
    EXPECT_NEAR(SecondsUntilDriftResumes(pressed), 3.0, 1.5 * FRAME);
}

TEST_F(CharactersCarouselTest, TheDriftResumesThreeSecondsAfterTheDragStarted) {
    Build();
    Step(10);
    CharacterBase* c = characters[2];
    Vector2 start = ScreenOf(c->GetNode());
    PointerDown(start);
    Step();
    // Sets the press a second before the drag. If the pause still ran from the press, the drift
    // would return about 2 s after the drag started; if it ran from the drop, after more than 3.5
    // s.
    StepSeconds(1.0f);
    PointerMove(start + Vector2{0, 100});  // 0.93 world units up: the drag starts in this frame
    Step();
    ASSERT_EQ(Dragged(), c);
    double dragStart = Now() - FRAME;
    StepSeconds(0.5f);
    MoveAndRelease(ScreenOf(spots[0]->GetNode()));
    EXPECT_NEAR(SecondsUntilDriftResumes(dragStart), 3.0, 1.5 * FRAME);
}

TEST_F(CharactersCarouselTest, APressOnALockedCharacterDoesNotStopTheDrift) {
    Build();
    Step(10);
    CharacterBase* locked = characters[4];
    ASSERT_TRUE(locked->IsLocked());
    Press(locked->GetNode());
    // Proves that the press did reach the locked character. A press that missed would leave the
    // drift running too and the test would show nothing.
    ASSERT_EQ(PotentialDragOf(), locked);
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(carousel->IsMoving());
        Step();
    }
    PointerUp();
    Step();
    EXPECT_TRUE(carousel->IsMoving());
}

class HandGuideTest : public CharactersCarouselTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HandGuideTest, NoDriftWhileTheHandIsShownAndTheFirstPressAnywhereRemovesIt) {
    bool appear = GetParam();
    Build(true, appear);
    StepSeconds(1.0f);
    // A running appear animation blocks the drift as well. Ending it here leaves the hand as the
    // only thing that can hold the row still.
    if (appear) carousel->AppearAnimationEnd();
    float x = ContentX();
    StepSeconds(5.0f);
    ASSERT_NE(carousel->HandGuide(), nullptr);
    EXPECT_FLOAT_EQ(ContentX(), x) << "no drift while the hand is shown";
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0);

    Node* hand = carousel->HandGuide()->GetNode();
    // Turns false once the node is destroyed, which the raw pointer cannot show. The pointer is
    // used only while this still holds.
    Ref<Node> handRef(hand);
    Vector3 handScale = hand->LocalScale();
    PointerDown({960, 1000});  // empty sky: no character, no spot
    Step();
    PointerUp();
    // With the frame before it, a little over 0.2 s since the press: short of the 0.25 s at which
    // the hand goes. The further 0.08 s below passes that point.
    StepSeconds(0.2f);
    ASSERT_TRUE(handRef) << "still shrinking";
    EXPECT_LT(hand->LocalScale().x, 0.5f * handScale.x);
    StepSeconds(0.08f);
    EXPECT_FALSE(handRef) << "gone 0.25 s after the press";
    EXPECT_EQ(carousel->HandGuide(), nullptr);
    Step(2);
    EXPECT_GT(ContentX(), x) << "drifts now";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAppearAnimation, HandGuideTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AfterAppearing" : "NoAppearAnimation"; });

TEST_F(CharactersCarouselTest, TheAppearAnimationBlocksDriftPressesAndSwipesUntilItEnds) {
    Build(false, true);
    StepSeconds(1.0f);
    // A second has gone by and it is still animating: here the state lasts until
    // AppearAnimationEnd() is called.
    EXPECT_TRUE(carousel->IsAnimating());
    float x = ContentX();
    // A press on a character reaches nobody, a swipe does not scroll.
    CharacterBase* c = characters[1];
    Vector2 start = ScreenOf(c->GetNode());
    PointerDown(start);
    Step();
    EXPECT_EQ(PotentialDragOf(), nullptr);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0);
    // Ten moves of 30 pixels, 300 to the left in all, which would clearly shift a row that took
    // pointer input.
    for (int i = 1; i <= 10; ++i) {
        PointerMove(start + Vector2{-30.0f * float(i), 0});
        Step();
    }
    PointerUp();
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(ContentX(), x) << "neither drift nor swipe";
    EXPECT_FALSE(viewport->GetComponent<Image>()->RaycastTarget());

    carousel->AppearAnimationEnd();
    EXPECT_FALSE(carousel->IsAnimating());
    Step();
    // The viewport follows IsAnimating every frame, so it takes pointer events from the next frame
    // on (the 0.5 s real-time call that also lets it changes nothing then).
    EXPECT_TRUE(viewport->GetComponent<Image>()->RaycastTarget());
    EXPECT_GT(ContentX(), x) << "drifts";
    // Passes the 0.5 s call, to show that it does not undo what the viewport already has.
    StepSeconds(0.6f);
    EXPECT_TRUE(viewport->GetComponent<Image>()->RaycastTarget());
    Press(c->GetNode());
    EXPECT_EQ(PotentialDragOf(), c) << "presses reach the characters again";
    Release();
}

TEST_F(CharactersCarouselTest, AfterAppearingASwipeScrollsTheRow) {
    Build(false, true);
    StepSeconds(0.5f);
    carousel->AppearAnimationEnd();
    StepSeconds(0.6f);
    float x = ContentX();
    PointerDown({960, 60});  // on the viewport, below the characters
    Step();
    for (int i = 1; i <= 10; ++i) {
        PointerMove(Vector2{960, 60} + Vector2{-40.0f * float(i), 0});
        Step();
    }
    PointerUp();
    Step();
    // The drift raises x, so only the swipe, 400 pixels to the left in total, can bring it down by
    // more than 200.
    EXPECT_LT(ContentX(), x - 200) << "the swipe moved the row left, against the drift";
}

struct SlideCase {
    const char* name;
    bool hide;
    float duration;
    Ease ease;
    // The anchored y expected at the end, for hiding and showing alike.
    float y;
};

class CarouselSlideTest : public CharactersCarouselTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(CarouselSlideTest, MovesOnlyTheAnchoredY) {
    const SlideCase& p = GetParam();
    Build();
    // Each slide starts from the opposite end, so it has a distance to cover. The x of 37 is there
    // to expose a slide that also resets x.
    if (!p.hide)
        carouselNode->SetAnchoredPosition({37, -500});  // shown again from the hidden place
    else
        carouselNode->SetAnchoredPosition({37, CAROUSEL_Y});
    float z = carouselNode->LocalPosition().z;
    Vector3 scale = carouselNode->LocalScale();
    float startY = carouselNode->AnchoredPosition().y;
    if (p.hide)
        carousel->HideCarousel(p.duration, p.ease);
    else
        carousel->ShowCarousel(p.duration, p.ease);
    // A slide of zero length has no halfway point to look at.
    if (p.duration > 0.1f) {
        StepSeconds(p.duration / 2);
        float y = carouselNode->AnchoredPosition().y;
        // Only inequality is asked for, not a value between the ends: OutBack overshoots, so
        // halfway the row may already be beyond its target.
        EXPECT_NE(y, startY) << "on its way";
        EXPECT_NE(y, p.y);
    }
    // The two extra frames let even a slide of zero duration run and land.
    StepSeconds(p.duration + 2 * FRAME);
    EXPECT_FLOAT_EQ(carouselNode->AnchoredPosition().y, p.y);
    EXPECT_FLOAT_EQ(carouselNode->AnchoredPosition().x, 37);
    EXPECT_FLOAT_EQ(carouselNode->LocalPosition().z, z);
    EXPECT_EQ(carouselNode->LocalScale(), scale);
}

INSTANTIATE_TEST_SUITE_P(Slides, CarouselSlideTest,
                         ::testing::Values(SlideCase{"HideMiniGameTime", true, 0.25f, Ease::InCubic, -500},
                                           SlideCase{"ShowMiniGameTime", false, 0.25f, Ease::OutBack, 70},
                                           SlideCase{"HideSlowly", true, 1.0f, Ease::Linear, -500},
                                           SlideCase{"ShowAtOnce", false, 0.0f, Ease::Linear, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

// What one frame of drift adds to the scroll velocity. The scroll view keeps its velocity
// (deceleration rate 1), so the frame's change is exactly the drift's push.
struct DriftCase {
    const char* name;
    float dt;
    float timeScale;
    std::function<void(test::StageFixture&, CharactersCarousel&)> setup;
    float expectedPerScaledSecond;
};

// The setup lambdas in the table are not members, so the protected fixture members they need are
// made public here.
class DriftTest : public test::StageFixture, public ::testing::WithParamInterface<DriftCase> {
public:
    using test::StageFixture::canvas;
    using test::StageFixture::glider;
    using test::StageFixture::MakeNode;
};

TEST_P(DriftTest, EachFrameAddsFiveHundredTimesTheScaledFrameTime) {
    const DriftCase& p = GetParam();
    BuildStage(Options{});
    scroll->decelerationRate = 1;
    if (p.setup) p.setup(*this, *carousel);
    // The time scale is global and would leak into later tests, so the last line sets it back to
    // 1. Only EXPECTs stand in between, since a failing ASSERT would return before that line.
    Time::SetTimeScale(p.timeScale);
    // Not measured: it gives the setup and the new time scale a frame to take effect.
    Step(1, p.dt);
    for (int i = 0; i < 10; ++i) {
        float before = scroll->velocity.x;
        Step(1, p.dt);
        // At 60 fps a frame adds 500 / 60, about 8.33; at 30 fps about 16.67; at 60 fps with half
        // time scale about 4.17. The speed gained per scaled second is therefore the same at
        // either frame rate.
        EXPECT_NEAR(scroll->velocity.x - before, p.expectedPerScaledSecond * p.dt * p.timeScale, 1e-3f)
            << "frame " << i;
    }
    EXPECT_FLOAT_EQ(scroll->velocity.y, 0);
    Time::SetTimeScale(1);
}

// The touch case runs 11 frames of 1/60 s, about 0.18 s, far inside the three-second pause, so it
// expects no push in any of them.
INSTANTIATE_TEST_SUITE_P(
    Conditions, DriftTest,
    ::testing::Values(
        DriftCase{"SixtyFps", 1.0f / 60, 1, nullptr, 500}, DriftCase{"ThirtyFps", 1.0f / 30, 1, nullptr, 500},
        DriftCase{"HalfTimeScale", 1.0f / 60, 0.5f, nullptr, 500}, DriftCase{"TimeStopped", 1.0f / 60, 0, nullptr, 0},
        DriftCase{"NotInteractive", 1.0f / 60, 1, [](auto&, auto& c) { c.SetInteractive(false); }, 0},
        DriftCase{"RightAfterATouch", 1.0f / 60, 1, [](auto&, auto& c) { c.Interacted(); }, 0},
        DriftCase{"GliderRealigning", 1.0f / 60, 1,
                  [](auto& f, auto&) { static_cast<DriftTest&>(f).glider->IsAnimating = true; }, 0},
        DriftCase{"MiniGameOpen", 1.0f / 60, 1,
                  [](auto& f, auto&) {
                      // The cast is valid because the test passes itself as the fixture; only
                      // DriftTest exposes these members.
                      auto& t = static_cast<DriftTest&>(f);
                      t.MakeNode("MiniGame", t.canvas)->AddComponent<test::RecordingMiniGame>()->IsActive = true;
                  },
                  0},
        DriftCase{"MiniGameClosed", 1.0f / 60, 1,
                  [](auto& f, auto&) {
                      auto& t = static_cast<DriftTest&>(f);
                      // IsActive is left alone here, so a mini-game that merely exists on the
                      // stage must not stop the drift.
                      t.MakeNode("MiniGame", t.canvas)->AddComponent<test::RecordingMiniGame>();
                  },
                  500}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs
