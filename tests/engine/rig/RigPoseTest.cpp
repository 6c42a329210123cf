#include <gtest/gtest.h>

#include "RigFixtures.h"
#include "engine/rig/RigPose.h"

namespace bs::test {
namespace {

class RigPoseTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = TesterRig();
        ASSERT_TRUE(rig);
        pose.SetData(rig);
        arm = size_t(rig->FindBone("arm"));
        body = size_t(rig->FindBone("body"));
        hand = size_t(rig->FindBone("hand"));
        root = size_t(rig->FindBone("root"));
    }
    const RigAnimation& Idle() const { return rig->Animations()[0]; }

    RigDataPtr rig;
    RigPose pose;
    size_t arm = 0, body = 0, hand = 0, root = 0;
};

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(RigPoseTest, SetupPoseChainsWorldTransformsThroughParents) {
    // body at (0, 100); arm 10 to its right, turned 90 degrees; hand 20 along the arm, so straight up.
    ExpectNear(pose.World(body).Apply({0, 0}), {0, 100});
    ExpectNear(pose.World(arm).Apply({0, 0}), {10, 100});
    ExpectNear(pose.World(hand).Apply({0, 0}), {10, 120});
    // A point 1 unit along the hand's x axis points up too.
    ExpectNear(pose.World(hand).Apply({1, 0}), {10, 121});
}

TEST_F(RigPoseTest, SamplesKeysAtKnownTimes) {
    struct Case {
        const char* name;
        float time;
        bool loop;
        float armRotation;  // setup 90 + timeline
        Vector2 bodyPosition;
        Vector2 handScale;
    };
    auto smooth = [](float u) { return u * u * (3 - 2 * u); };
    const float s25 = smooth(0.25f), s99 = smooth(0.495f);
    const Case cases[] = {
        {"start", 0, true, 90, {0, 100}, {1, 1}},
        {"rotation_interpolates", 0.5f, true, 105, {0, 100}, {1 + s25, 1 + 2 * s25}},
        {"stepped_holds_before_next_key", 0.99f, true, 90 + 29.7f, {0, 100}, {1 + s99, 1 + 2 * s99}},
        {"stepped_jumps_at_next_key_smooth_midpoint", 1, true, 120, {0, 105}, {1.5f, 2}},
        {"loop_wraps", 2.5f, true, 105, {0, 100}, {1 + s25, 1 + 2 * s25}},
        {"loop_wraps_negative_time", -0.5f, true, 105, {0, 105}, {2 - s25, 3 - 2 * s25}},
        {"loop_end_is_start", 2, true, 90, {0, 100}, {1, 1}},
        {"clamped_end_holds_last_keys", 2.5f, false, 90, {0, 105}, {2, 3}},
        {"clamped_before_start", -1, false, 90, {0, 100}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pose.Sample(Idle(), c.time, c.loop);
        EXPECT_NEAR(pose.Local(arm).rotation, c.armRotation, 1e-3f);
        ExpectNear(pose.Local(body).position, c.bodyPosition);
        ExpectNear(pose.Local(hand).scale, c.handScale);
        // Bones without timelines keep their setup values.
        EXPECT_FLOAT_EQ(pose.Local(root).rotation, 0);
    }
}

TEST_F(RigPoseTest, SamplingStartsFromTheSetupPoseEachTime) {
    pose.Sample(Idle(), 1, true);
    pose.Sample(Idle(), 1, true);
    EXPECT_NEAR(pose.Local(arm).rotation, 120, 1e-3f);  // not 150: values do not pile up
    ExpectNear(pose.Local(body).position, {0, 105});
    // An animation without a timeline for the arm leaves it at its setup angle.
    pose.Sample(rig->Animations()[1], 0.75f, false);
    EXPECT_NEAR(pose.Local(arm).rotation, 90, 1e-3f);
    EXPECT_NEAR(pose.Local(root).rotation, 10, 1e-3f);
}

TEST_F(RigPoseTest, WorldFollowsTheSampledParent) {
    // The root turns 10 degrees: everything below swings about the origin.
    pose.Sample(rig->Animations()[1], 1, false);
    Vector2 hand0{10, 120};
    float r = 10 * DEG2RAD;
    ExpectNear(pose.World(hand).Apply({0, 0}),
               {hand0.x * std::cos(r) - hand0.y * std::sin(r), hand0.x * std::sin(r) + hand0.y * std::cos(r)});
}

TEST(RigPoseEvaluate, ZeroDurationAndSingleKeyTimelines) {
    RigAnimation still;
    still.duration = 0;
    EXPECT_EQ(RigPose::AnimationTime(still, 5, true), 0);
    EXPECT_EQ(RigPose::AnimationTime(still, 5, false), 0);

    RigTimeline one;
    one.keys = {{0.5f, {7, 0}, RigCurve::Linear}};
    EXPECT_EQ(RigPose::Evaluate(one, 0).x, 7);
    EXPECT_EQ(RigPose::Evaluate(one, 3).x, 7);

    // Two keys at the same time: past them the later one wins.
    RigTimeline jump;
    jump.keys = {{0, {0, 0}, RigCurve::Linear}, {1, {1, 0}, RigCurve::Linear}, {1, {5, 0}, RigCurve::Linear},
                 {2, {6, 0}, RigCurve::Linear}};
    EXPECT_FLOAT_EQ(RigPose::Evaluate(jump, 0.5f).x, 0.5f);
    EXPECT_FLOAT_EQ(RigPose::Evaluate(jump, 1.5f).x, 5.5f);
}

}  // namespace
}  // namespace bs::test
