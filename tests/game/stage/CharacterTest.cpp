/*
 * Drives the stage's characters through place changes, taps, ducking and drops, and checks what
 * each does to volume, pan, rig animation and node scale. A fixture builds the stage first; a test
 * then calls a character directly or moves the simulated pointer, and steps frames so that tweens
 * and input handling can run. Effects that must be immediate are checked before the next step.
 * Value tables feed the parameterized tests, whose starting volumes and pans are chosen to differ
 * from what a place or channel would set, so an untouched value is recognisable.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/tween/Tween.h"
#include "tests/game/stage/StageFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs {
namespace {

class CharacterTest : public test::StageFixture {
protected:
    void SetUp() override {
        Options o;
        o.characters = 5;
        // The first test repeats these indices by hand, and the tap, place and duck tests rely on
        // 0 and 2 staying unlocked. Change them together.
        o.locked = {1, 3};
        BuildStage(o);
    }
    RigRenderer* RigOf(CharacterBase* c) const { return c->Rig(); }
    float Volume(CharacterBase* c) const { return c->GetAudioSource()->Volume(); }
};

TEST_F(CharacterTest, LockedCharactersStartLockedLookingAndFrozenOthersNormal) {
    for (size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE("character " + std::to_string(i));
        CharacterBase* c = characters[i];
        bool locked = i == 1 || i == 3;
        EXPECT_EQ(c->IsLocked(), locked);
        EXPECT_EQ(RigOf(c)->MaterialName(), locked ? "locked" : "default");
        // An ASSERT, because the next line dereferences the image.
        ASSERT_NE(c->LockImage(), nullptr) << "found on the first child of the first child";
        EXPECT_EQ(c->LockImage()->Enabled(), locked);
        EXPECT_FLOAT_EQ(RigOf(c)->TimeScale(), locked ? 0.0f : 1.0f);
        EXPECT_EQ(c->GetNode()->Child(0)->Name(), "TestRig") << "first child named after the rig's data";
        EXPECT_EQ(c->Place(), CharacterPlace::InCarousel);
        EXPECT_EQ(RigOf(c)->CurrentAnimationIndex(), 0);
    }
}

// Writing the place: the value is stored, then the volume and animation follow it; a value that is
// neither place stores itself and touches nothing else.
struct PlaceCase {
    const char* name;
    // Must hold at least one value: the test compares the final place with back().
    std::vector<CharacterPlace> writes;
    float volume;
    int animation;
};

class CharacterPlaceTest : public CharacterTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CharacterPlaceTest, EndsInTheLastWrittenPlace) {
    const PlaceCase& p = GetParam();
    CharacterBase* c = characters[0];
    // 0.3 is the volume of neither place (0 in the carousel, 1 on a spot), so it survives only if
    // no write touched the sound.
    c->GetAudioSource()->SetVolume(0.3f);
    for (CharacterPlace place : p.writes) c->SetPlace(place);
    EXPECT_EQ(c->Place(), p.writes.back());
    EXPECT_FLOAT_EQ(Volume(c), p.volume);
    EXPECT_EQ(RigOf(c)->CurrentAnimationIndex(), p.animation);
    EXPECT_TRUE(RigOf(c)->AnimationState().Loop());
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

// The two unknown values separate "leaves alone" from "resets". InSpot followed by 7 keeps volume
// 1 and animation 1 from the first write, while -1 alone leaves the 0.3 set by the test and the
// starting animation 0. In both cases the unknown number itself is what Place() returns.
INSTANTIATE_TEST_SUITE_P(
    Places, CharacterPlaceTest,
    ::testing::Values(PlaceCase{"InSpotTwice", {CharacterPlace::InSpot, CharacterPlace::InSpot}, 1, 1},
                      PlaceCase{"InCarouselTwice", {CharacterPlace::InCarousel, CharacterPlace::InCarousel}, 0, 0},
                      PlaceCase{"SpotThenCarousel", {CharacterPlace::InSpot, CharacterPlace::InCarousel}, 0, 0},
                      PlaceCase{"UnknownValueKeepsSpotSound", {CharacterPlace::InSpot, CharacterPlace(7)}, 1, 1},
                      PlaceCase{"UnknownValueOnly", {CharacterPlace(-1)}, 0.3f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Ducking for the mini-games, from a volume of 0.7.
struct DuckCase {
    const char* name;
    const char* calls;  // 'T' MuteAudio(true), 'F' MuteAudio(false), 'U' UnmuteAudio()
    float volume;
    bool mute;
};

class CharacterDuckTest : public CharacterTest, public ::testing::WithParamInterface<DuckCase> {};

TEST_P(CharacterDuckTest, VolumeAndMuteFlag) {
    const DuckCase& d = GetParam();
    CharacterBase* c = characters[0];
    c->GetAudioSource()->SetVolume(0.7f);
    // Letters are applied from left to right. One that matches none of the three branches is
    // skipped silently, so a typo in a table entry would shorten the sequence without failing by
    // itself.
    for (const char* k = d.calls; *k; ++k) {
        if (*k == 'T') c->MuteAudio(true);
        if (*k == 'F') c->MuteAudio(false);
        if (*k == 'U') c->UnmuteAudio();
    }
    EXPECT_FLOAT_EQ(Volume(c), d.volume);
    EXPECT_EQ(c->GetAudioSource()->Mute(), d.mute);
}

// Traced for "TFU": T saves 0.7 and sets 0.05 with the flag on, F saves 0.05 and turns the flag
// off, U brings back 0.05. With a single duck, as in "TU", the saved level is still 0.7.
// UnmuteAudio leaves the flag off in every sequence that ends with it.
INSTANTIATE_TEST_SUITE_P(Sequences, CharacterDuckTest,
                         ::testing::Values(DuckCase{"ForceMute", "T", 0.05f, true},
                                           DuckCase{"DuckOnly", "F", 0.05f, false},
                                           DuckCase{"MuteThenRestore", "TU", 0.7f, false},
                                           DuckCase{"DuckThenRestore", "FU", 0.7f, false},
                                           // The second duck saves the ducked level over the real one.
                                           DuckCase{"TwiceThenRestore", "TFU", 0.05f, false},
                                           DuckCase{"TwiceOtherOrder", "FTU", 0.05f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, SecondTapDuringThePopStartsNoNewPop) {
    CharacterBase* c = characters[0];
    Vector3 initial = c->InitialScale();
    c->OnTap();
    Step(3);
    // Compared with the count after the second tap instead of a fixed number, so other tweens
    // running on the stage do not matter.
    int tweens = Tweens::ActiveCount();
    c->OnTap();
    EXPECT_EQ(Tweens::ActiveCount(), tweens) << "no second pop tween";
    EXPECT_FLOAT_EQ(Volume(c), 0.9f);
    // The first pop ends 0.1 s after the first tap; a restarted one would still be on its way.
    Step(4);
    EXPECT_NEAR(c->GetNode()->LocalScale().x, initial.x * 1.1f, 1e-5f);
    EXPECT_NEAR(c->GetNode()->LocalScale().y, initial.y * 1.1f, 1e-5f);
}

// The target must be computed from the stored initial scale, not from the current one. For an
// initial x of 1, two pops that built on each other would end at 1.21 instead of 1.1.
TEST_F(CharacterTest, ATapAfterThePopEndedPopsAgainFromTheInitialScale) {
    CharacterBase* c = characters[2];
    Vector3 initial = c->InitialScale();
    c->OnTap();
    // Twice the length of the pop, so it has ended and CancelDrag has no running tween to deal
    // with here.
    StepSeconds(0.2f);
    c->CancelDrag();
    EXPECT_EQ(c->GetNode()->LocalScale(), initial);
    c->OnTap();
    // Few enough frames to catch the pop between its two ends. At the full 1.1 the check could not
    // tell a new pop from a jump.
    Step(2);
    float x = c->GetNode()->LocalScale().x;
    EXPECT_GT(x, initial.x);
    EXPECT_LT(x, initial.x * 1.1f) << "a new pop is under way";
    StepSeconds(0.2f);
    EXPECT_NEAR(c->GetNode()->LocalScale().x, initial.x * 1.1f, 1e-5f);
}

TEST_F(CharacterTest, CancelDragDuringThePopRestoresTheInitialScaleAndSilences) {
    CharacterBase* c = characters[0];
    Vector3 initial = c->InitialScale();
    c->OnTap();
    Step(2);
    ASSERT_GT(c->GetNode()->LocalScale().x, initial.x) << "the pop is under way";
    c->CancelDrag();
    // Checked with no frame stepped since CancelDrag, so the reset has to happen inside the call
    // and cannot be left to a tween.
    EXPECT_EQ(c->GetNode()->LocalScale(), initial) << "at once";
    EXPECT_FLOAT_EQ(Volume(c), 0);
    // The pop that was still running must not grow it again after the release.
    StepSeconds(0.3f);
    EXPECT_EQ(c->GetNode()->LocalScale(), initial);
}

TEST_F(CharacterTest, AQuickTapThroughThePointerLeavesTheCharacterAtItsSize) {
    CharacterBase* c = characters[2];
    Vector3 initial = c->InitialScale();
    // Uses the pointer instead of OnTap and CancelDrag, so the path from press and release to
    // those effects is covered too. Each pointer change needs a stepped frame to be handled.
    PointerDown(ScreenOf(c->GetNode()));
    Step(2);
    PointerUp();
    Step();
    StepSeconds(0.3f);
    EXPECT_EQ(c->GetNode()->LocalScale(), initial);
    EXPECT_FLOAT_EQ(Volume(c), 0);
}

TEST_F(CharacterTest, TapFeedbackDoesNothingOnASpot) {
    CharacterBase* c = characters[0];
    c->OnTap();
    // The enlargement also gives the last check its meaning: with the character at its initial
    // scale, a wrong reset on the spot would go unnoticed.
    StepSeconds(0.2f);  // popped to 1.1: the enlargement travels with it to the spot
    PlaceOn(c, 0);
    Vector3 scale = c->GetNode()->LocalScale();
    // Outlasts the three-second pause that handling the character puts on the drift. Otherwise
    // IsMoving() would be false before the tap and could not show that the tap leaves it alone.
    StepSeconds(3.1f);
    ASSERT_TRUE(carousel->IsMoving());
    c->OnTap();
    EXPECT_TRUE(carousel->IsMoving()) << "the drift is not paused";
    EXPECT_FLOAT_EQ(Volume(c), 1) << "not the tap volume";
    StepSeconds(0.2f);
    EXPECT_EQ(c->GetNode()->LocalScale(), scale) << "no pop";
    c->CancelDrag();
    EXPECT_FLOAT_EQ(Volume(c), 1) << "not silenced";
    EXPECT_EQ(c->GetNode()->LocalScale(), scale) << "not reset to the initial scale";
}

// Rigs with one animation only: a spot needs the second one.
class OneAnimationRigTest : public test::StageFixture {
protected:
    void SetUp() override {
        Options o;
        // Only index 0 exists, so the carousel's idle animation still works and a spot's
        // animation, index 1, fails.
        o.rigAnimations = 1;
        BuildStage(o);
    }
};

TEST_F(OneAnimationRigTest, AMissingAnimationIsLoggedOnceWithTheNodeNameAndTheMoveStillFinishes) {
    CharacterBase* direct = characters[4];
    EXPECT_NO_THROW(direct->SetPlace(CharacterPlace::InSpot));
    EXPECT_EQ(direct->Place(), CharacterPlace::InSpot) << "the new value is stored first";
    EXPECT_FLOAT_EQ(direct->GetAudioSource()->Volume(), 1) << "the sound of the place is set even so";
    // An ASSERT, because back() on an empty log would be undefined.
    ASSERT_EQ(log->Count(LogLevel::Error), 1u);
    const LogEntry& e = log->Entries().back();
    // The carousel names its panels by number; the message carries the node's name of the moment.
    EXPECT_EQ(e.message, direct->GetNode()->Name() + " | rig 'TestRig': no animation at index 1 (it has 1)");
    direct->SetPlace(CharacterPlace::InCarousel);
    EXPECT_FLOAT_EQ(direct->GetAudioSource()->Volume(), 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u) << "the idle animation exists: nothing more to say";
    // The drop below is counted from zero. The once-only rule does not span characters: the first
    // one has already reported its missing animation, and the second still logs its own.
    log->Clear();

    // Through a real drop, driven by the engine's frames: one error for the one failure (not one
    // from each of the drop's two place changes, nor from the frame loop), and the move finishes:
    // on the spot, the gap in the row closed.
    CharacterBase* c = characters[2];
    Lift(c);
    ASSERT_EQ(Dragged(), c);
    // Read while the character is being dragged, since the carousel can rename its panels and the
    // logged text must match the name at the release.
    const std::string name = c->GetNode()->Name();
    MoveAndRelease(ScreenOf(spots[0]->GetNode()));
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Error, name + " | rig 'TestRig': no animation at index 1"));
    c->SetPlace(CharacterPlace::InSpot);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u) << "the same broken rig is not reported at every drop";
    EXPECT_EQ(spots[0]->Character(), c);
    EXPECT_EQ(c->GetNode()->Parent(), spots[0]->Spot());
    EXPECT_EQ(c->Place(), CharacterPlace::InSpot);
    EXPECT_TRUE(glider->IsAnimating) << "the gap in the row is closed after the failing step";
    EXPECT_EQ(Dragged(), nullptr) << "no dangling drag";
    EXPECT_TRUE(carousel->IsInteractive());
    StepSeconds(0.2f);
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), 0) << "glows fade even so";
}

// The channel sets the pan (and nothing else that lasts: the place change then sets volume 1);
// an unknown channel leaves the pan as it was.
struct ChannelCase {
    int channel;
    // Empty means the pan must stay as it was, which differs from 0.0, a real centre position.
    std::optional<float> pan;
};

class ChannelPanTest : public test::StageFixture, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelPanTest, DropOnASpotOfThatChannel) {
    Options o;
    o.characters = 4;
    o.spots = {{0, 200}};
    BuildStage(o);
    // Writes the field by its name in a string, so renaming the member needs a change here too. It
    // has to come before PlaceOn, as the drop is what applies the channel.
    test::SetField(*spots[0], "_channel", GetParam().channel);
    CharacterBase* c = characters[1];
    // Not among the pans in the table (-0.9, 0 and 0.9), so a channel that changes nothing shows
    // up as 0.3. The value_or fallback below must hold the same number.
    c->GetAudioSource()->SetPanStereo(0.3f);
    PlaceOn(c, 0);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->PanStereo(), GetParam().pan.value_or(0.3f));
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 1);
    EXPECT_EQ(c->Place(), CharacterPlace::InSpot);
    EXPECT_EQ(c->Rig()->CurrentAnimationIndex(), 1);
    EXPECT_TRUE(c->Rig()->AnimationState().Loop());
}

// Channels 0 to 7 each have a pan; -1 and 8 sit just outside either end and 1000 far beyond. For
// channel 3 the check expects 0.0, for channel 8 it falls back to 0.3.
INSTANTIATE_TEST_SUITE_P(Channels, ChannelPanTest,
                         ::testing::Values(ChannelCase{0, -0.9f}, ChannelCase{1, 0.9f}, ChannelCase{2, -0.9f},
                                           ChannelCase{3, 0.0f}, ChannelCase{4, 0.9f}, ChannelCase{5, -0.9f},
                                           ChannelCase{6, 0.0f}, ChannelCase{7, 0.9f}, ChannelCase{-1, {}},
                                           ChannelCase{8, {}}, ChannelCase{1000, {}}),
                         [](const auto& info) {
                             int ch = info.param.channel;
                             // googletest accepts only letters, digits and underscores in these
                             // names, so -1 becomes "Minus1".
                             return ch < 0 ? "Minus" + std::to_string(-ch) : std::to_string(ch);
                         });

}  // namespace
}  // namespace bs
