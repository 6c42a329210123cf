/*
 * Checks when tweens start, move, pause and finish, and in which order they run within a frame.
 * The tests drive the clock with Step for a given number of frames or StepSeconds for a span of
 * time, and some change the time scale in between. Several tweens may write the same variable, so
 * the order of writes decides what a test reads. The last tests cover tweens created while a frame
 * is running, where the place of creation decides whether they move in that frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "tests/engine/tween/TweenFixture.h"

namespace bs {
namespace {

class TweenTimingTest : public test::TweenFixture {};

TEST_F(TweenTimingTest, ReachesItsTargetExactlyOnTheFrameItsDurationIsUp) {
    struct Case {
        float duration;
        float dt;
        int frames;  // the frame on which the frames' sum first reaches the duration
    };
    // Frames need not divide the duration: with 1 s and 0.3 s frames, three give 0.9 and the
    // fourth overshoots to 1.2, which must still land on the target.
    const Case cases[] = {
        {1, 1 / 60.0f, 60}, {0.5f, 1 / 30.0f, 15}, {0.7f, 0.07f, 10}, {1, 0.3f, 4},
        {0.25f, 0.1f, 3},   {2, 1 / 144.0f, 288},  {0.3f, 0.1f, 3}};  // 3 x 0.1f falls short of 0.3f in float
    // Values where start + (target - start) * 1 misses the target in float.
    const Vector3 start{3.7f, 2.1f, 5.3f};
    const Vector3 target{0.1f, 0.2f, -0.7f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << ", dt " << c.dt);
        Node* n = MakeNode("n");
        n->SetLocalPosition(start);
        int completed = 0;
        auto h = Tweens::LocalPosition(n, target, c.duration).OnComplete([&] { ++completed; });
        Step(c.frames - 1, c.dt);
        EXPECT_TRUE(h.IsActive());
        // The default ease slows towards the end, so one frame early the position is already very
        // close. In the 288-frame case it is about 0.00001 of the path away, yet must not have
        // snapped to the target.
        EXPECT_NE(n->LocalPosition(), target);
        EXPECT_EQ(completed, 0);
        Step(1, c.dt);
        EXPECT_EQ(n->LocalPosition(), target);
        EXPECT_FALSE(h.IsActive());
        EXPECT_TRUE(h.IsComplete());
        EXPECT_EQ(completed, 1);
        Step(3, c.dt);
        EXPECT_EQ(completed, 1) << "completes once";
        EXPECT_EQ(n->LocalPosition(), target);
        Object::DestroyImmediate(n);
    }
}

TEST_F(TweenTimingTest, DefaultEaseIsOutQuadAndSetEaseChangesIt) {
    value = 2;
    TweenValue(6, 1);
    Step(1, 0.5f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75 of the way.
    EXPECT_NEAR(value, 2 + 4 * 0.75f, 1e-5f);

    value = 2;
    // The first tween is only half done and still writes the same value. The new one was made
    // later and so writes last, which is why 3 is read here.
    TweenValue(6, 1).SetEase(Ease::Linear);
    Step(1, 0.25f);
    EXPECT_NEAR(value, 3, 1e-5f);
}

TEST_F(TweenTimingTest, DelayHoldsTheValueAndTheStartIsReadAtCreation) {
    Node* n = MakeNode("n");
    n->SetLocalPosition({1, 0, 0});
    auto h = Tweens::LocalPosition(n, {3, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    // If the start were read when the delay ends, the value 0.1 s later would be 9.3 rather than
    // 1.2.
    n->SetLocalPosition({10, 0, 0});  // moved after creation, during the delay
    Step(2, 0.2f);
    EXPECT_EQ(n->LocalPosition().x, 10) << "nothing is written during the delay";
    EXPECT_TRUE(h.IsPlaying());
    Step(1, 0.2f);  // 0.1 s past the delay
    EXPECT_NEAR(n->LocalPosition().x, 1.2f, 1e-4f) << "runs from the value at creation";
    // One more second covers the 0.9 s left.
    Step(5, 0.2f);
    EXPECT_EQ(n->LocalPosition().x, 3);
}

TEST_F(TweenTimingTest, ScaledTweensFollowTheTimeScaleAndUnscaledOnesRealTime) {
    float scaled = 0, unscaled = 0;
    auto a = Tweens::To(
                 nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1)
                 .SetEase(Ease::Linear);
    auto b = Tweens::To(
                 nullptr, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1)
                 .SetEase(Ease::Linear)
                 .SetUpdate(true);
    // At scale 0 just the tween with SetUpdate(true) moves. At 0.5 the other gains 0.25 in half a
    // second, and its last 0.75 then takes 1.5 s of real time.
    Time::SetTimeScale(0);
    StepSeconds(0.5f);
    EXPECT_EQ(scaled, 0) << "frozen at time scale 0";
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    Time::SetTimeScale(0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f) << "half speed";
    EXPECT_EQ(unscaled, 1);
    EXPECT_TRUE(b.IsComplete());
    StepSeconds(1.5f);
    EXPECT_EQ(scaled, 1);
    EXPECT_TRUE(a.IsComplete());
}

TEST_F(TweenTimingTest, DelayedCallsCountRealTimeByDefaultOrScaledTimeOnRequest) {
    int real = 0, scaled = 0;
    Tweens::DelayedCall(0.5f, [&] { ++real; });
    // The false argument asks for scaled time; the call above uses the default, real time.
    auto s = Tweens::DelayedCall(
        0.5f, [&] { ++scaled; }, false);
    Time::SetTimeScale(0);
    StepSeconds(0.45f);
    EXPECT_EQ(real, 0) << "not before its delay";
    StepSeconds(0.1f);
    EXPECT_EQ(real, 1) << "real time runs while the game is paused";
    EXPECT_EQ(scaled, 0);
    EXPECT_TRUE(s.IsActive());
    Time::SetTimeScale(1);
    // The paused 0.55 s did not count for the scaled call, so it needs its whole 0.5 s from here.
    StepSeconds(0.55f);
    EXPECT_EQ(scaled, 1);
    StepSeconds(2);
    EXPECT_EQ(real, 1) << "once";
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTimingTest, ZeroDurationLandsOnTheTargetOnTheFirstFrame) {
    auto h = CountedTween(5, 0);
    // Even with no duration, creating the tween writes nothing; the work waits for the tween pass.
    EXPECT_EQ(value, 0) << "nothing happens before the frame";
    Step(1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(h.IsComplete());
}

TEST_F(TweenTimingTest, PausedTweenHoldsItsTimeUntilPlayed) {
    auto h = TweenValue(1, 1).SetEase(Ease::Linear);
    Step(1, 0.25f);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // These four frames add up to the whole duration, so the tween would finish here if paused
    // time counted.
    Step(4, 0.25f);
    EXPECT_NEAR(value, 0.25f, 1e-5f);
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    Step(1, 0.25f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
}

TEST_F(TweenTimingTest, TweensRunInCreationOrderEvenInReusedSlots) {
    // Two tweens write the same value each frame: the one made later writes last and wins.
    auto a = TweenValue(100, 1);
    auto b = TweenValue(-100, 1).SetEase(Ease::Linear);
    // Frees the first slot while b stays in a later one, so creation order and slot order disagree
    // once c is made.
    a.Kill();
    Step(1, 0.25f);
    EXPECT_NEAR(value, -25, 1e-4f);
    auto c = TweenValue(50, 1).SetEase(Ease::Linear);
    ASSERT_EQ(c.Slot(), a.Slot()) << "c reuses the killed tween's slot, ahead of b's";
    float start = value;
    Step(1, 0.5f);
    EXPECT_TRUE(b.IsActive());
    // From -25, c is at 12.5 halfway. Were slots run in order, b would write last and leave -75.
    EXPECT_NEAR(value, start + (50 - start) * 0.5f, 1e-4f) << "c was made after b, so it writes last";
}

TEST_F(TweenTimingTest, TweenMadeDuringTheTweenPassFirstMovesNextFrame) {
    float inner = 0;
    int innerWrites = 0;
    TweenHandle made;
    Tweens::To(
        nullptr, [&] { return value; },
        [&](float v) {
            value = v;
            // Slot 0 with generation 0 stands for no tween made yet, so the setter creates the
            // inner tween on its first call and not again.
            if (made.Slot() != 0 || made.Generation() != 0) return;
            made = Tweens::To(
                       nullptr, [&] { return inner; },
                       [&](float x) {
                           inner = x;
                           ++innerWrites;
                       },
                       1, 1)
                       .SetEase(Ease::Linear);
        },
        1, 10);
    // The outer setter runs inside this pass and adds the inner tween to it, but the inner one
    // must wait for the next pass. Otherwise it would have 0.5 after two frames.
    Step(1, 0.25f);
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(innerWrites, 0);
    Step(1, 0.25f);
    EXPECT_EQ(innerWrites, 1);
    EXPECT_NEAR(inner, 0.25f, 1e-5f) << "one frame of progress, not two";
}

// A component that starts a tween from Update: the tween moves in the same frame's tween pass.
class Starter : public Component {
public:
    // Not owned. It has to be set before the first Update, because the getter and setter
    // dereference it.
    float* target = nullptr;
    // Without this flag each Update would start another tween on the same target.
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        Tweens::To(
            this, [this] { return *target; }, [this](float v) { *target = v; }, 1, 1)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTimingTest, TweenMadeInUpdateMovesInThatFramesTweenPass) {
    auto* s = MakeNode("s")->AddComponent<Starter>();
    s->target = &value;
    // Update runs ahead of the tween pass, so the new tween gets this frame's full 0.25 s.
    Step(1, 0.25f);
    EXPECT_NEAR(value, 0.25f, 1e-5f);
}

}  // namespace
}  // namespace bs
