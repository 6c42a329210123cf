/*
 * Plays pointer input frame by frame into a stage built in code and checks what a press, a drag
 * and a release do to characters, spots and carousel. A press makes a character the potential
 * drag, enough movement makes it the dragged one, and the release decides whether it ends on a
 * spot or in the row. The tests step a frame after a pointer call before they check its effect.
 * The last part runs one release through a table of starts and targets and counts the changes each
 * character gets.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

class RoadOfADropTest : public test::StageFixture {
protected:
    void SetUp() override { BuildStage(Options{}); }
};

TEST_F(RoadOfADropTest, PressGivesTapFeedbackLightsTheGlowsAndPausesTheDrift) {
    Step(30);
    CharacterBase* c = characters[2];
    Node* n = c->GetNode();
    Vector3 scale = n->LocalScale();
    EXPECT_TRUE(carousel->IsMoving());
    PointerDown(ScreenOf(n));
    Step();
    EXPECT_EQ(PotentialDragOf(), c);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0.9f);
    EXPECT_FALSE(carousel->IsMoving()) << "drift paused";
    StepSeconds(0.2f);
    EXPECT_NEAR(n->LocalScale().x, scale.x * 1.1f, 1e-4f) << "popped to 1.1";
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), 1.0f) << "glow " << i;
    PointerUp();
    Step();
    // The scale must match exactly, not nearly: an animation back from 1.1 would still be under
    // way one frame after the release.
    EXPECT_EQ(n->LocalScale(), scale) << "a tap's release undoes the pop at once";
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0);
    StepSeconds(0.2f);
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), 0.0f);
    // The pause is counted from the press: 0.2 + 0.2 + 2.5 s and the two single frames make just
    // over 2.9 s, and the further 0.2 s below crosses the 3 s mark.
    StepSeconds(2.5f);
    EXPECT_FALSE(carousel->IsMoving()) << "still paused 2.9 s after the press";
    StepSeconds(0.2f);
    EXPECT_TRUE(carousel->IsMoving()) << "drifts again 3 s after the press";
}

}  // namespace
}  // namespace bs

namespace bs {
namespace {

// Six characters, of which the one at index 4 starts locked, so the drop tests pick others and the
// reveal test picks that one.
class DropTest : public test::StageFixture {
protected:
    void SetUp() override {
        Options o;
        o.characters = 6;
        o.locked = {4};
        BuildStage(o);
        Step(10);
    }

    RigRenderer* RigOf(CharacterBase* c) const { return c->Rig(); }
};

TEST_F(DropTest, LiftAndDropOnAFreeSpot) {
    CharacterBase* c = characters[2];
    // Lift moves the pointer up by 12 px in each of 10 frames: 120 px at 108 px per world unit is
    // 1.11 units, past the 0.85 needed.
    Lift(c);
    ASSERT_EQ(Dragged(), c) << "lifted after moving up past 0.85 world units";
    EXPECT_EQ(c->GetNode()->Parent(), canvas) << "re-parented to the top of its hierarchy";
    EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), c->GetNode()) << "drawn above the rest";
    EXPECT_FLOAT_EQ(RigOf(c)->GetColor().a, 0.5f);
    EXPECT_EQ(content->ChildCount(), 5u);
    // The fixture named the panels Character0 and so on, so these names were given later: the five
    // left are numbered 0 to 4, with no number skipped for the lifted one.
    for (size_t i = 0; i < content->ChildCount(); ++i) EXPECT_EQ(content->Child(i)->Name(), std::to_string(i));
    EXPECT_FALSE(carousel->IsInteractive());
    // It follows the pointer, keeping its depth.
    float z = c->GetNode()->Position().z;
    PointerMove({300, 800});
    Step();
    EXPECT_NEAR(ScreenOf(c->GetNode()).x, 300, 0.01f);
    EXPECT_FLOAT_EQ(c->GetNode()->Position().z, z);

    DragNDropSpot* spot = spots[1];
    MoveAndRelease(ScreenOf(spot->GetNode()));
    EXPECT_EQ(spot->Character(), c);
    EXPECT_EQ(c->CurrentSpot.Get(), spot);
    EXPECT_EQ(c->GetNode()->Parent(), spot->Spot()) << "under the spot's anchor";
    EXPECT_EQ(c->GetNode()->AnchoredPosition(), Vector2(0, 0));
    EXPECT_EQ(c->Place(), CharacterPlace::InSpot);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->PanStereo(), 0.9f) << "channel 1 pans right";
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 1);
    EXPECT_EQ(RigOf(c)->CurrentAnimationIndex(), 1);
    EXPECT_FLOAT_EQ(RigOf(c)->GetColor().a, 1) << "opaque again";
    EXPECT_TRUE(carousel->IsInteractive());
    EXPECT_TRUE(glider->IsAnimating) << "the gap closes";
    // The row takes between 0.3 and 0.4 s to close, so the gaps are measured only after the
    // animation has ended. The five panels left then give four gaps of 250 units; a hole would
    // show as one of 500.
    StepSeconds(0.3f);
    EXPECT_TRUE(glider->IsAnimating);
    StepSeconds(0.1f);
    EXPECT_FALSE(glider->IsAnimating);
    for (float gap : RowGaps()) EXPECT_NEAR(gap, SLOT, 0.01f) << "no hole left in the row";
    StepSeconds(0.2f);
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(spots[i]->Glow()->GetColor().a, 0) << "glows faded";
}

// A newcomer from the row leaves a slot that the occupant fills exactly, so the other panels can
// stay in place and the glider has nothing to close.
TEST_F(DropTest, DropOnAnOccupiedSpotSwapsWithoutRealign) {
    CharacterBase* first = characters[1];
    PlaceOn(first, 0);
    CharacterBase* second = characters[3];
    Lift(second);
    Vector3 slot = second->DragStartPos();
    Node* slotParent = second->DragStartParent();
    MoveAndRelease(ScreenOf(spots[0]->GetNode()));
    EXPECT_EQ(spots[0]->Character(), second);
    EXPECT_EQ(first->GetNode()->Parent(), slotParent) << "the occupant takes the newcomer's slot";
    EXPECT_EQ(first->GetNode()->AnchoredPosition(), Vector2(slot.x, slot.y));
    EXPECT_EQ(first->Place(), CharacterPlace::InCarousel);
    EXPECT_FLOAT_EQ(first->GetAudioSource()->Volume(), 0);
    EXPECT_FALSE(first->CurrentSpot);
    EXPECT_FALSE(glider->IsAnimating) << "no realign";
    EXPECT_EQ(content->ChildCount(), 5u);
}

TEST_F(DropTest, FromASpotIntoTheCarouselGlidesIntoTheSlotLeftOfTheNearestPanel) {
    CharacterBase* c = characters[2];
    PlaceOn(c, 2);
    scroll->StopMovement();  // the drift is paused after the drag; let the row stand still
    Node* nearest = content->Child(2);
    Vector2 target = ScreenOf(nearest);
    Vector2 start = ScreenOf(c->GetNode());
    PointerDown(start);
    Step();
    // 20 px down is 0.19 world units: enough for a character on a spot, while one in the row needs
    // 0.85.
    PointerMove(start + Vector2{0, -20});
    Step();
    ASSERT_EQ(Dragged(), c) << "a spot character drags after 0.1 world units in any direction";
    MoveAndRelease(target);
    EXPECT_FALSE(spots[2]->Character());
    EXPECT_EQ(c->Place(), CharacterPlace::InCarousel);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0);
    EXPECT_EQ(RigOf(c)->CurrentAnimationIndex(), 0);
    EXPECT_TRUE(glider->IsAnimating);
    StepSeconds(0.45f);
    EXPECT_FALSE(glider->IsAnimating);
    ASSERT_EQ(c->GetNode()->Parent(), content);
    int i = c->GetNode()->SiblingIndex();
    ASSERT_GT(i, 0);
    // The gap opens one step left of the panel's former place and that panel slides past it.
    EXPECT_EQ(content->Child(size_t(i - 1)), nearest);
    for (float gap : RowGaps()) EXPECT_NEAR(gap, SLOT, 0.5f);
}

TEST_F(DropTest, ReleasedElsewhere) {
    // From the carousel: straight back into its own slot, at its initial scale.
    CharacterBase* c = characters[0];
    Vector3 scale = c->InitialScale();
    Lift(c);
    Vector3 slot = c->DragStartPos();
    // The point is clear of both kinds of target: the spots' colliders end at 540 + 200 + 140 =
    // 880 px and the carousel's at 150 + 150 = 300 px.
    MoveAndRelease({960, 1000});  // empty sky
    EXPECT_EQ(c->GetNode()->Parent(), content);
    EXPECT_EQ(c->GetNode()->AnchoredPosition(), Vector2(slot.x, slot.y));
    EXPECT_EQ(c->GetNode()->LocalScale(), scale);
    EXPECT_EQ(content->ChildCount(), 6u);

    // From a spot: to the end of the carousel, not back to the spot.
    CharacterBase* d = characters[3];
    PlaceOn(d, 3);
    Vector2 start = ScreenOf(d->GetNode());
    PointerDown(start);
    Step();
    PointerMove(start + Vector2{40, 0});
    Step();
    ASSERT_EQ(Dragged(), d);
    MoveAndRelease({960, 1000});
    Step();
    EXPECT_FALSE(spots[3]->Character());
    EXPECT_EQ(d->GetNode()->Parent(), content);
    float maxX = -1e9f;
    for (size_t i = 0; i < content->ChildCount(); ++i) maxX = std::max(maxX, content->Child(i)->AnchoredPosition().x);
    EXPECT_FLOAT_EQ(d->GetNode()->AnchoredPosition().x, maxX) << "appended at the row's right end";
}

TEST_F(DropTest, LockedCharacterSwipeScrollsAndTapReveals) {
    CharacterBase* locked = characters[4];
    ASSERT_TRUE(locked->IsLocked());
    // A horizontal swipe across it scrolls the carousel and does not unlock.
    Vector2 start = ScreenOf(locked->GetNode());
    float contentX = content->AnchoredPosition().x;
    PointerDown(start);
    Step();
    for (int i = 1; i <= 12; ++i) {
        PointerMove(start + Vector2{-20.0f * float(i), 0});
        Step();
    }
    PointerUp();
    Step();
    EXPECT_TRUE(locked->IsLocked());
    EXPECT_FALSE(locked->IsRevealing());
    EXPECT_LT(content->AnchoredPosition().x, contentX - 100) << "the swipe scrolled the row";
    EXPECT_FLOAT_EQ(locked->GetAudioSource()->Volume(), 0) << "a locked press plays nothing";

    // A tap plays the 5.1 s reveal.
    StepSeconds(4);
    Node* n = locked->GetNode();
    Node* parent = n->Parent();
    int index = n->SiblingIndex();
    Vector3 scale = n->LocalScale();
    Tap(n);
    EXPECT_TRUE(locked->IsRevealing());
    EXPECT_FALSE(carousel->IsInteractive());
    ASSERT_NE(n->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(n->GetComponent<Canvas>()->sortingOrder, 10000);
    EXPECT_TRUE(n->GetComponent<Canvas>()->overrideSorting);
    StepSeconds(1.6f);
    EXPECT_FALSE(locked->IsLocked()) << "unlocked at 1.5 s";
    // A press during the reveal reaches nobody.
    PointerDown(ScreenOf(characters[0]->GetNode()));
    Step();
    EXPECT_EQ(PotentialDragOf(), nullptr);
    PointerUp();
    // Worked back from the clock: 1.6 s were stepped after the tap, plus one frame for the blocked
    // press and one for the tap's release, which leads to the frame of the tap's press. The loop
    // below gives up after 8 s, so a reveal that hangs fails the check instead of blocking the
    // run.
    double tapAt = Time::UnscaledTimeSinceStart() - 1.6 - 2 * FRAME;
    while (locked->IsRevealing() && Time::UnscaledTimeSinceStart() - tapAt < 8) Step();
    EXPECT_NEAR(Time::UnscaledTimeSinceStart() - tapAt, 5.1, 3 * FRAME);
    EXPECT_LT(scroll->velocity.Length(), 300) << "no drift piled up while the carousel was switched off";
    EXPECT_TRUE(carousel->IsInteractive());
    EXPECT_EQ(n->Parent(), parent) << "back where it stood";
    EXPECT_EQ(n->SiblingIndex(), index);
    EXPECT_NEAR(n->LocalScale().x, scale.x, 1e-4f);
    EXPECT_EQ(locked->Place(), CharacterPlace::InCarousel);
    EXPECT_FLOAT_EQ(locked->GetAudioSource()->Volume(), 0);
    EXPECT_EQ(n->GetComponent<Canvas>(), nullptr) << "the draw-order override is gone";
    EXPECT_FLOAT_EQ(RigOf(locked)->TimeScale(), 1) << "its animation runs";
    StepSeconds(0.12f);  // the lock's 3 s flight ends at 5.2 s; the row may drift a little since
    // World units, not pixels: the screen is 1920 / 108 = 17.8 units wide with its centre at 0, so
    // x = 50 lies far past the right edge at 8.9.
    Vector3 lockAt = locked->LockImage()->GetNode()->Position();
    EXPECT_TRUE(locked->LockImage()->Enabled()) << "left shown, far off the screen";
    EXPECT_NEAR(lockAt.x, 50, 0.5f);
    EXPECT_NEAR(lockAt.y, 50, 0.5f);
}

TEST_F(DropTest, GuardedFramesIgnoreThePointer) {
    // The flag is set by hand to stand for a row in motion, without a real animation that could
    // end halfway. It is cleared before the pointer goes up, so that this release is handled and
    // the second half starts with no press pending.
    glider->IsAnimating = true;
    PointerDown(ScreenOf(characters[1]->GetNode()));
    Step();
    EXPECT_EQ(PotentialDragOf(), nullptr);
    glider->IsAnimating = false;
    PointerUp();
    Step();
    // A press accepted, then a release that falls into a guarded frame is lost.
    PointerDown(ScreenOf(characters[1]->GetNode()));
    Step();
    ASSERT_EQ(PotentialDragOf(), characters[1]);
    glider->IsAnimating = true;
    PointerUp();
    Step();
    glider->IsAnimating = false;
    Step();
    EXPECT_EQ(PotentialDragOf(), characters[1]) << "stays set until a later release";
}

// Every drop moves each character it touches once, whatever the way: one place change (volume and
// animation) and one volume command for the dragged character, and for an occupant it pushes off.
// On the spot that opens the mini-game, the game opens after the move, on a character standing and
// playing on the anchor.
struct DropCase {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int from;      // the spot the dragged character stands on first; -1: it starts in the carousel
    int occupied;  // the spot another character holds before the drop; -1: none
    enum class To { Spot, Row, Sky } to;
    int spot;  // To::Spot: where it is released
};
// GoogleTest finds this by the argument's type and prints the case by name; it has to stay in the
// namespace of DropCase.
void PrintTo(const DropCase& d, std::ostream* os) { *os << d.name; }

class DropTableTest : public test::StageFixture, public ::testing::WithParamInterface<DropCase> {
protected:
    // The last of the four default spots. The table's rows that open the game name it as a plain
    // 3, so the two must change together.
    static constexpr int GAME_SPOT = 3;
    void SetUp() override {
        Options o;
        o.triggeringSpots = {GAME_SPOT};
        BuildStage(o);
        miniGame = MakeNode("MiniGame", canvas)->AddComponent<test::RecordingMiniGame>();
        Step(10);
    }
    // Gives the release point in screen pixels. It is asked for after the lift, since the row
    // target follows the third panel left in the row. Its y of 250 is inside the carousel's band,
    // which runs from 0 to 300 px around a centre of 540 - 390 = 150.
    Vector2 Target(const DropCase& d) const {
        switch (d.to) {
            case DropCase::To::Spot:
                return ScreenOf(spots[size_t(d.spot)]->GetNode());
            case DropCase::To::Row:
                return {ScreenOf(content->Child(2)).x, 250};
            case DropCase::To::Sky:
                break;
        }
        return {960, 1000};
    }
    test::RecordingMiniGame* miniGame = nullptr;
};

TEST_P(DropTableTest, MovesEachCharacterOnceAndOpensTheGameOnAFinishedMove) {
    const DropCase& d = GetParam();
    CharacterBase* mover = characters[1];
    CharacterBase* occupant = characters[4];
    if (d.occupied >= 0) PlaceOn(occupant, size_t(d.occupied));
    if (d.from >= 0) PlaceOn(mover, size_t(d.from));
    scroll->StopMovement();
    if (d.from >= 0)
        PickUpFromSpot(mover);
    else
        Lift(mover);
    ASSERT_EQ(Dragged(), mover);
    const Vector2 to = Target(d);
    PointerMove(to);
    Step();
    // The counters are cumulative and the set-up drops have already raised them, so the baseline
    // is taken with the pointer at the target and one frame stepped. What is added after that
    // comes from the release.
    const unsigned places = mover->PlaceChanges(), volumes = mover->VolumeCommands();
    const unsigned occupantPlaces = occupant->PlaceChanges(), occupantVolumes = occupant->VolumeCommands();
    // When the occupant was placed on spot 3, that drop has opened the game once already, so
    // openings are counted from here too.
    const size_t openings = miniGame->openings.size();
    PointerUp(to);
    Step();

    EXPECT_EQ(mover->PlaceChanges() - places, 1u) << "place changes of the dragged character";
    EXPECT_EQ(mover->VolumeCommands() - volumes, 1u) << "volume commands of the dragged character";
    // 1 only when the drop lands on the spot the other character holds: occupied 2 and spot 2 give
    // 1, occupied -1 gives 0. The occupant goes to the row even if the mover came from another
    // spot; the two do not trade spots.
    const unsigned pushed = d.occupied >= 0 && d.to == DropCase::To::Spot && d.spot == d.occupied ? 1u : 0u;
    EXPECT_EQ(occupant->PlaceChanges() - occupantPlaces, pushed) << "place changes of the occupant";
    EXPECT_EQ(occupant->VolumeCommands() - occupantVolumes, pushed) << "volume commands of the occupant";
    if (pushed) {
        EXPECT_EQ(occupant->Place(), CharacterPlace::InCarousel);
        EXPECT_FALSE(occupant->CurrentSpot);
        EXPECT_FLOAT_EQ(occupant->GetAudioSource()->Volume(), 0);
    }

    if (d.to == DropCase::To::Spot) {
        DragNDropSpot* spot = spots[size_t(d.spot)];
        EXPECT_EQ(spot->Character(), mover);
        EXPECT_EQ(mover->CurrentSpot.Get(), spot);
        EXPECT_EQ(mover->GetNode()->Parent(), spot->Spot());
        EXPECT_EQ(mover->Place(), CharacterPlace::InSpot);
        EXPECT_FLOAT_EQ(mover->GetAudioSource()->Volume(), 1);
        EXPECT_EQ(mover->Rig()->CurrentAnimationIndex(), 1);
    } else {
        EXPECT_FALSE(mover->CurrentSpot);
        EXPECT_EQ(mover->Place(), CharacterPlace::InCarousel);
        EXPECT_FLOAT_EQ(mover->GetAudioSource()->Volume(), 0);
        EXPECT_EQ(mover->Rig()->CurrentAnimationIndex(), 0);
    }
    // Dropping on its own spot, from 1 to 1, is left out because the mover stands there again.
    if (d.from >= 0 && !(d.to == DropCase::To::Spot && d.spot == d.from)) {
        EXPECT_FALSE(spots[size_t(d.from)]->Character()) << "the spot it left is free";
    }

    if (d.to == DropCase::To::Spot && d.spot == GAME_SPOT) {
        ASSERT_EQ(miniGame->openings.size(), openings + 1) << "the game opens once";
        // The recorder's snapshot is checked, not the present state: a game opened too early would
        // have seen another parent, place or volume, even if all look right a frame later.
        const test::RecordingMiniGame::Opening& o = miniGame->openings.back();
        EXPECT_EQ(o.character, mover);
        EXPECT_EQ(o.characterParent, spots[GAME_SPOT]->Spot()) << "on the anchor when the game opens";
        EXPECT_EQ(o.place, CharacterPlace::InSpot);
        EXPECT_FLOAT_EQ(o.volume, 1) << "already playing";
    } else {
        EXPECT_EQ(miniGame->openings.size(), openings) << "no other drop opens the game";
    }
    // Half a second more is played, so that errors logged by what the drop set going are counted
    // as well.
    StepSeconds(0.5f);
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

using To = DropCase::To;
// Each row is name, from, occupied, to and spot. The final 0 of the Row and Sky cases is a filler,
// since spot is read for To::Spot alone.
INSTANTIATE_TEST_SUITE_P(Drops, DropTableTest,
                         ::testing::Values(DropCase{"CarouselToFreeSpot", -1, -1, To::Spot, 0},
                                           DropCase{"CarouselToOccupiedSpotSwaps", -1, 0, To::Spot, 0},
                                           DropCase{"SpotToFreeSpot", 1, -1, To::Spot, 2},
                                           DropCase{"SpotToOccupiedSpotSendsTheOccupantBack", 1, 2, To::Spot, 2},
                                           DropCase{"SpotToItsOwnSpot", 1, -1, To::Spot, 1},
                                           DropCase{"CarouselBackToTheCarousel", -1, -1, To::Row, 0},
                                           DropCase{"CarouselToTheSky", -1, -1, To::Sky, 0},
                                           DropCase{"SpotBackToTheCarousel", 1, -1, To::Row, 0},
                                           DropCase{"SpotToTheSky", 1, -1, To::Sky, 0},
                                           DropCase{"CarouselToTheGameSpot", -1, -1, To::Spot, 3},
                                           DropCase{"SpotToTheOccupiedGameSpot", 1, 3, To::Spot, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs
