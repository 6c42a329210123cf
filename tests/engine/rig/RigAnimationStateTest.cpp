/*
 * Drives RigAnimationState on the small tester rig and reads the outcome as the local rotation of
 * one bone. The fixture gives each test a new state and pose bound to the same rig. The arm rests
 * at 90 degrees, and "idle" adds 0 to 30 degrees over its first second and takes them away over
 * the next. An expected angle therefore tells which time was sampled: 105 is half a second in, 120
 * is one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "RigFixtures.h"
#include "engine/rig/RigAnimationState.h"
#include "engine/rig/RigPose.h"

namespace bs::test {
namespace {

class RigAnimationStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig = TesterRig();
        ASSERT_TRUE(rig);
        state.SetData(rig);
        pose.SetData(rig);
        // The index is looked up because the parser reorders bones, so the arm's place in the file
        // is not its index.
        arm = size_t(rig->FindBone("arm"));
    }
    // Applies the state before reading, so the angle reflects the latest updates and not an
    // earlier pose.
    float ArmAngle() {
        state.Apply(pose);
        return pose.Local(arm).rotation;
    }
    RigDataPtr rig;
    RigAnimationState state;
    RigPose pose;
    size_t arm = 0;
};

TEST_F(RigAnimationStateTest, StartsEmptyShowingTheSetupPose) {
    EXPECT_EQ(state.CurrentAnimationIndex(), -1);
    EXPECT_EQ(state.CurrentAnimationName(), "");
    EXPECT_EQ(state.CurrentAnimation(), nullptr);
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(ArmAngle(), 90);
}

TEST_F(RigAnimationStateTest, UpdateAdvancesByScaledTime) {
    state.SetAnimation(0, true);
    EXPECT_EQ(state.CurrentAnimationName(), "idle");
    state.Update(0.25f);
    state.SetTimeScale(2);
    state.Update(0.125f);
    // 0.25 at scale 1 plus 0.125 at scale 2 gives 0.5; the new scale does not touch time already
    // gathered.
    EXPECT_FLOAT_EQ(state.TrackTime(), 0.5f);
    EXPECT_NEAR(ArmAngle(), 105, 1e-3f);
}

TEST_F(RigAnimationStateTest, TimeScaleZeroFreezesThePose) {
    state.SetAnimation(0, true);
    state.Update(0.5f);
    float before = ArmAngle();
    state.SetTimeScale(0);
    for (int i = 0; i < 100; ++i) state.Update(1.0f / 60);
    EXPECT_FLOAT_EQ(ArmAngle(), before);
    EXPECT_FLOAT_EQ(state.TrackTime(), 0.5f);
    state.SetTimeScale(1);
    state.Update(0.5f);
    // The frozen time resumes from 0.5 and reaches the key at 1 second, so 90 + 30 = 120.
    EXPECT_NEAR(ArmAngle(), 120, 1e-3f);
}

TEST_F(RigAnimationStateTest, AnAbsurdTimeScaleHoldsAFinitePoseInsteadOfOverflowing) {
    state.SetAnimation(0, true);
    state.SetTimeScale(1e38f);
    // Four seconds of frames: at 1e38 the track time passes float's largest value within a few.
    for (int i = 0; i < 240; ++i) state.Update(1.0f / 60);
    // Each frame adds about 1.67e36, so an unchecked sum would pass 3.4e38 near frame 205.
    EXPECT_TRUE(std::isfinite(state.TrackTime()));
    EXPECT_TRUE(std::isfinite(ArmAngle()));
    // Past the end and before the start the pose holds the first or last key; NaN lands on the first.
    for (float t : {std::nanf(""), INFINITY, -INFINITY}) {
        state.SetTrackTime(t);
        EXPECT_TRUE(std::isfinite(ArmAngle())) << t;
    }
}

TEST_F(RigAnimationStateTest, SwitchingAnimationRestartsTime) {
    state.SetAnimation(0, true);
    state.Update(0.75f);
    state.SetAnimation(1, false);
    EXPECT_EQ(state.CurrentAnimationIndex(), 1);
    EXPECT_EQ(state.CurrentAnimationName(), "play");
    EXPECT_FALSE(state.Loop());
    EXPECT_FLOAT_EQ(state.TrackTime(), 0);
    // Setting the playing one again restarts it too.
    state.SetAnimation(0, true);
    state.Update(0.5f);
    state.SetAnimation(0, true);
    EXPECT_FLOAT_EQ(state.TrackTime(), 0);
    EXPECT_FLOAT_EQ(ArmAngle(), 90);
}

TEST_F(RigAnimationStateTest, LoopFlagChoosesWrapOrHold) {
    state.SetAnimation(0, true);
    state.Update(2.5f);
    // With a duration of 2, time 2.5 wraps to 0.5 and gives 105. Without looping it holds the last
    // key, whose value 0 leaves the arm at 90, and only then is the track complete.
    EXPECT_NEAR(ArmAngle(), 105, 1e-3f);
    EXPECT_FALSE(state.IsComplete());
    state.SetAnimation(0, false);
    state.Update(2.5f);
    EXPECT_NEAR(ArmAngle(), 90, 1e-3f);
    EXPECT_TRUE(state.IsComplete());
}

TEST_F(RigAnimationStateTest, OutOfRangeIndexThrowsNamingRigAndIndex) {
    state.SetAnimation(1, true);
    state.Update(0.3f);
    struct Case {
        int index;
        const char* message;
    };
    const Case cases[] = {{2, "rig 'Tester': no animation at index 2 (it has 2)"},
                          {-1, "rig 'Tester': no animation at index -1 (it has 2)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        try {
            state.SetAnimation(c.index, true);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The track is left as it was.
        EXPECT_EQ(state.CurrentAnimationIndex(), 1);
        EXPECT_FLOAT_EQ(state.TrackTime(), 0.3f);
    }
    // An unknown name throws the same exception type as a bad index, and so does a state that was
    // given no rig.
    EXPECT_THROW(state.SetAnimation("dance", true), std::out_of_range);
    RigAnimationState empty;
    EXPECT_THROW(empty.SetAnimation(0, true), std::out_of_range);
}

TEST_F(RigAnimationStateTest, ByNameAndNewDataClearTheTrack) {
    state.SetAnimation("play", true);
    EXPECT_EQ(state.CurrentAnimationIndex(), 1);
    // The new data is a second parse of the same rig, so even equal content clears the track.
    state.SetData(TesterRig());
    EXPECT_EQ(state.CurrentAnimationIndex(), -1);
}

}  // namespace
}  // namespace bs::test
