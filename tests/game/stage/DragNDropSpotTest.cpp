/*
 * Plays the drop spots of a fixture stage frame by frame and checks three things: which spots the
 * static registry lists, how their glows light and hide, and when a drop opens a mini-game. The
 * first fixture starts each test with the opening hide already over, then lights and hides the
 * glows by tapping characters or by calling the stage context directly. The second makes spot 1 a
 * triggering one and reads back what a recording mini-game was given. Many checks depend on how
 * many frames lie between two actions, so the steps are part of each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Tween.h"
#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

class DragNDropSpotTest : public test::StageFixture {
protected:
    void SetUp() override {
        BuildStage(Options{});
        StepSeconds(0.2f);  // the controller's first unhighlight has run out
    }
    // The stage the spots belong to (the one scene's).
    StageContext& Stage() const { return spots[3]->Stage(); }
    // Compares addresses only, so it can be asked about a spot that has already been destroyed.
    size_t Listed(const DragNDropSpot* s) const {
        return size_t(std::count(DragNDropSpot::Spots.begin(), DragNDropSpot::Spots.end(), s));
    }
    void ExpectGlows(float alpha, const char* why) {
        for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), alpha) << why << ", glow " << i;
    }
    // The press is held for whole frames so the stage sees it before the release, and the last
    // step lets the release act. Two taps in a row with the default hold put their releases 2 + 1
    // = 3 frames apart.
    void TapCharacter(size_t i, int heldFrames = 2) {
        PointerDown(ScreenOf(characters[i]->GetNode()));
        Step(heldFrames);
        PointerUp();
        Step();
    }
};

TEST_F(DragNDropSpotTest, TheRegistryListsEachLiveSpotOnceInCreationOrder) {
    ASSERT_EQ(DragNDropSpot::Spots.size(), spots.size());
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(DragNDropSpot::Spots[i], spots[i]);
    spots[2]->Awake();  // registering again
    EXPECT_EQ(Listed(spots[2]), 1u);
    EXPECT_EQ(DragNDropSpot::Spots.size(), spots.size());

    // The fixture's own vector keeps the old pointer, so the expected registry size is one less
    // than spots.size(), and spots[1] must not be dereferenced from here on.
    Object::Destroy(spots[1]->GetNode());
    Step();
    EXPECT_EQ(DragNDropSpot::Spots.size(), spots.size() - 1);
    EXPECT_EQ(Listed(spots[1]), 0u) << "a destroyed spot leaves the registry";
    EXPECT_EQ(DragNDropSpot::Spots, (std::vector<DragNDropSpot*>{spots[0], spots[2], spots[3]}));
    EXPECT_EQ(Stage().Spots(), DragNDropSpot::Spots) << "the scene's own list, with its one stage, agrees";
}

TEST_F(DragNDropSpotTest, TheAnchorDefaultsToTheFirstChild) {
    for (DragNDropSpot* s : spots) EXPECT_EQ(s->Spot(), s->GetNode()->Child(0));
}

TEST_F(DragNDropSpotTest, AnUnhighlightWhileTheHideRunsStillHidesTheGlowsAPressLitInBetween) {
    TapCharacter(1);  // release: the glows start hiding
    PointerDown(ScreenOf(characters[2]->GetNode()));
    Step(2);  // a second press lights them again...
    PointerUp();
    Step();  // ...and its release comes 3 frames after the first, while that hide still runs
    StepSeconds(0.3f);
    ExpectGlows(0, "the second release hid them too");
}

TEST_F(DragNDropSpotTest, AnUnhighlightAfterTheHideEndedIsNotSkipped) {
    TapCharacter(1);
    // Longer than the 0.11 s in which a second hide would meet the first, so this covers the case
    // the test above leaves out.
    StepSeconds(0.12f);
    TapCharacter(2);
    StepSeconds(0.2f);
    ExpectGlows(0, "each release hid them");
}

// Counts tweens, one per spot for each call. With four spots the count goes from before to before
// + 4 on highlight, to before + 8 on unhighlight, and back to before once both sets have run out.
TEST_F(DragNDropSpotTest, AnUnhighlightLeavesRunningHighlightTweensAlone) {
    int before = Tweens::ActiveCount();
    Stage().HighlightSpots();
    ASSERT_EQ(Tweens::ActiveCount(), before + int(spots.size()));
    Stage().UnhighlightSpots();
    EXPECT_EQ(Tweens::ActiveCount(), before + 2 * int(spots.size())) << "highlights still alive beside the hides";
    // Two frames on, both sets must still be there: the hides do not end the highlights when they
    // first update either.
    Step(2);
    EXPECT_EQ(Tweens::ActiveCount(), before + 2 * int(spots.size()));
    StepSeconds(0.2f);
    ExpectGlows(0, "the later tween, the hide, wins");
    EXPECT_EQ(Tweens::ActiveCount(), before);
}

TEST_F(DragNDropSpotTest, DestroyingASpotDuringTheHideNoLongerBlocksTheNextUnhighlight) {
    Stage().HighlightSpots();
    StepSeconds(0.2f);
    Stage().UnhighlightSpots();
    Step();
    Object::Destroy(spots[0]->GetNode());
    Step();
    EXPECT_FALSE(Stage().HideGlowTween().IsActive()) << "the shared hide tween is forgotten";
    // Sampled part-way through the fade, on a spot that was not destroyed. The strict bounds prove
    // the hide has begun and not finished, so the drop in alpha one frame later can only come from
    // a tween that is still running.
    float mid = GlowAlpha(3);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    Step();
    EXPECT_LT(GlowAlpha(3), mid) << "yet the hide keeps running";

    // Within 0.11 s of the first hide: not skipped any more.
    Stage().HighlightSpots();
    // The second unhighlight comes four frames after the first, while the surviving hides may
    // still run. The final loop starts at 1 because spot 0 and its glow are gone.
    Step();
    Stage().UnhighlightSpots();
    StepSeconds(0.2f);
    for (size_t i = 1; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), 0) << "glow " << i;
}

// A stage where only spot 1 triggers. The mini-game is made after BuildStage because it hangs
// under the canvas, and the assert makes sure the recorder is the instance in force before
// anything is dropped.
class TriggeringSpotTest : public test::StageFixture {
protected:
    void SetUp() override {
        Options o;
        o.triggeringSpots = {1};
        BuildStage(o);
        miniGame = MakeNode("MiniGame", canvas)->AddComponent<test::RecordingMiniGame>();
        ASSERT_EQ(MiniGameBase::Instance, miniGame);
    }
    test::RecordingMiniGame* miniGame = nullptr;
};

TEST_F(TriggeringSpotTest, ADropOpensTheMiniGameOnceTheCharacterStandsAndPlaysOnTheAnchor) {
    CharacterBase* c = characters[2];
    PlaceOn(c, 1);
    ASSERT_EQ(miniGame->openings.size(), 1u);
    EXPECT_EQ(miniGame->openings[0].spot, spots[1]);
    EXPECT_EQ(miniGame->openings[0].character, c);
    // Parent, place and volume are the values recorded at the moment of opening, so they show the
    // order of events; the check on the live parent below could not.
    EXPECT_EQ(miniGame->openings[0].characterParent, spots[1]->Spot()) << "the move has ended";
    EXPECT_EQ(miniGame->openings[0].place, CharacterPlace::InSpot);
    EXPECT_FLOAT_EQ(miniGame->openings[0].volume, 1);
    EXPECT_EQ(c->GetNode()->Parent(), spots[1]->Spot());

    // Leaving the spot never opens it; a plain spot never does.
    PickUpFromSpot(c);
    ASSERT_EQ(Dragged(), c);
    // Spots 2 and 0 are not in triggeringSpots, so after one pick-up and two more drops the count
    // must still be 1.
    MoveAndRelease(ScreenOf(spots[2]->GetNode()));
    PlaceOn(characters[3], 0);
    EXPECT_EQ(miniGame->openings.size(), 1u);
}

TEST_F(TriggeringSpotTest, ReleasedOverItsOwnTriggeringSpotTheCharacterOpensTheMiniGameAgain) {
    CharacterBase* c = characters[0];
    PlaceOn(c, 1);
    PickUpFromSpot(c);
    ASSERT_EQ(Dragged(), c);
    MoveAndRelease(ScreenOf(spots[1]->GetNode()));
    ASSERT_EQ(miniGame->openings.size(), 2u);
    EXPECT_EQ(miniGame->openings[1].character, c);
    EXPECT_EQ(spots[1]->Character(), c);
    EXPECT_EQ(c->CurrentSpot.Get(), spots[1]);
    EXPECT_EQ(c->GetNode()->Parent(), spots[1]->Spot());
    // The position is relative to the anchor, so zero means the character snapped back onto it
    // instead of staying where the pointer let go.
    EXPECT_EQ(c->GetNode()->AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(c->Place(), CharacterPlace::InSpot);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 1);
    EXPECT_FALSE(glider->IsAnimating) << "the carousel is not touched";
    // Only this character is missing from the row: it was not put back and taken out again
    // halfway.
    EXPECT_EQ(content->ChildCount(), characters.size() - 1);
}

}  // namespace
}  // namespace bs
