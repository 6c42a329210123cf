/*
 * Checks two things the location does for a stage: starting the listed characters' loops together,
 * and zooming its node to a target and back to rest. The loop tests read the mixer and the
 * characters' audio sources after stepping frames. The zoom test is parameterized and writes its
 * targets into the live Location before zooming in, so one body covers both completed and
 * interrupted zooms.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "tests/game/stage/StageFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs {
namespace {

class LocationTest : public test::StageFixture {
protected:
    Mixer& GetMixer() { return Engine::Current().Service<AudioSystem>().GetMixer(); }
};

TEST_F(LocationTest, EveryLoopStartsInTheFirstFrameSilentAndOnItsOwnClip) {
    Options o;
    o.characters = 7;
    // Without the step after building, the Step below is the first frame, and the voices are
    // counted right after it.
    o.stepAfterBuild = false;
    BuildStage(o);
    Step();
    EXPECT_EQ(GetMixer().BusyVoices(), int(characters.size()));
    for (size_t i = 0; i < characters.size(); ++i) {
        AudioSource* a = characters[i]->GetAudioSource();
        EXPECT_TRUE(a->IsPlaying()) << "character " << i;
        EXPECT_EQ(a->Clip(), clips[i]) << "clip i goes to character i";
        EXPECT_TRUE(a->Loop());
        EXPECT_FLOAT_EQ(a->Volume(), 0) << "silent in the carousel";
    }
    StepSeconds(2.5f);  // past the end of the one-second clips: still going, all at the same place
    // Two and a half seconds over one-second clips means two wraps, after which the playheads must
    // still match; loops started in different frames would differ.
    double t = characters[0]->GetAudioSource()->Time();
    for (CharacterBase* c : characters) {
        EXPECT_TRUE(c->GetAudioSource()->IsPlaying());
        EXPECT_DOUBLE_EQ(c->GetAudioSource()->Time(), t);
    }
}

TEST_F(LocationTest, ASceneWithNoCharactersListedStartsNoLoop) {
    Options o;
    o.listCharactersInLocation = false;
    BuildStage(o);
    StepSeconds(0.5f);
    EXPECT_EQ(GetMixer().BusyVoices(), 0);
    for (CharacterBase* c : characters) {
        EXPECT_FALSE(c->GetAudioSource()->IsPlaying());
        EXPECT_EQ(c->GetAudioSource()->Clip(), nullptr);
    }
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

// Zooming in and back out, whatever the scene's targets, and also when the zoom-out starts before
// the zoom-in has finished.
struct ZoomCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Vector2 targetAnchor;
    Vector3 targetScale;
    float zoomOutAfter;  // seconds after the zoom-in started
};

class LocationZoomTest : public LocationTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(LocationZoomTest, ZoomOutReturnsToRest) {
    const ZoomCase& z = GetParam();
    BuildStage(Options{});
    Location* loc = Location::Instance;
    ASSERT_NE(loc, nullptr);
    test::SetField(*loc, "_targetAnchor", z.targetAnchor);
    test::SetField(*loc, "_targetScale", z.targetScale);
    loc->ZoomIn(0.5f, Ease::InCubic);
    StepSeconds(z.zoomOutAfter);
    // The zoom-in lasts 0.5 s: cases waiting 0.6 s have arrived, while the one waiting 0.2 s is
    // still short of its target and skips this check.
    if (z.zoomOutAfter > 0.5f) {
        EXPECT_EQ(location->AnchoredPosition(), z.targetAnchor) << "zoomed in";
        EXPECT_EQ(location->LocalScale(), z.targetScale);
    }
    loc->ZoomOut(0.5f, Ease::OutCubic);
    StepSeconds(0.25f);
    // Scale is compared because OnlyDepthScaled keeps its anchor at (0, 0), where position could
    // not tell moving from resting.
    EXPECT_NE(location->LocalScale(), Vector3(1, 1, 1)) << "on its way back";
    StepSeconds(0.3f);
    EXPECT_EQ(location->AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(location->LocalScale(), Vector3(1, 1, 1));
    StepSeconds(0.5f);  // and nothing left running moves it again
    EXPECT_EQ(location->AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(location->LocalScale(), Vector3(1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(Targets, LocationZoomTest,
                         ::testing::Values(ZoomCase{"DefaultTargets", {-692, -447}, {1.8f, 1.8f, 1.8f}, 0.6f},
                                           ZoomCase{"UnevenScale", {310, -120}, {0.5f, 2.0f, 3.0f}, 0.6f},
                                           ZoomCase{"OnlyDepthScaled", {0, 0}, {1, 1, 4}, 0.6f},
                                           ZoomCase{"ZoomOutMidway", {-692, -447}, {1.8f, 1.8f, 1.8f}, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// No field is overwritten here, unlike in the zoom test, so the targets are those a built stage
// starts with.
TEST_F(LocationTest, TheConstructionDefaultsAreTheZoomTargets) {
    BuildStage(Options{});
    Location::Instance->ZoomIn(0.5f, Ease::Linear);
    StepSeconds(0.55f);
    EXPECT_EQ(location->AnchoredPosition(), Vector2(-692, -447));
    EXPECT_EQ(location->LocalScale(), Vector3(1.8f, 1.8f, 1.8f));
}

}  // namespace
}  // namespace bs
