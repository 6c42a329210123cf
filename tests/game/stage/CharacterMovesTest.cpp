/*
 * Drives carousel characters through taps, drags, drops, swaps and forced returns on a built
 * stage, then checks where each one ends and in what state. A typical test presses a character
 * until it pops to 1.1 times its size, lifts it, releases it over a target, and steps time so that
 * glides finish. It then compares scale, parent, place, volume and animation, and checks that the
 * row is complete and evenly spaced. The parameterised tests run one reset check over several ways
 * of letting go. The last fixture starts with an empty row instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

// The gesture helpers build on each other: PressAndPop leaves the pointer down, LiftHeld needs it
// down and leaves the drag running, and the test must end the gesture with a release. The Expect
// helpers only read state, so they can be called at several moments of one move.
class CharacterMovesTest : public test::StageFixture {
protected:
    void SetUp() override {
        BuildStage(Options{});
        Step(10);
    }
    // Presses and holds until the 0.1 s pop has made the character 1.1 times its size.
    void PressAndPop(CharacterBase* c) {
        PointerDown(ScreenOf(c->GetNode()));
        Step();
        // Twice the length of the pop, so the scale has reached its end value when it is checked.
        // The pointer stays down.
        StepSeconds(0.2f);
        ASSERT_NEAR(c->GetNode()->LocalScale().x, c->InitialScale().x * 1.1f, 1e-5f);
    }
    // Lifts the held character straight up out of the row.
    void LiftHeld(CharacterBase* c) {
        Vector2 start = ScreenOf(c->GetNode());
        // Ten moves of 12 units, one per frame, raise the pointer by 120 in all. Each target is
        // counted from the starting point, which is read once because the character's own position
        // changes as soon as it is dragged.
        for (int i = 1; i <= 10; ++i) {
            PointerMove(start + Vector2{0, 12.0f * float(i)});
            Step();
        }
        ASSERT_EQ(Dragged(), c);
    }
    // The factor is relative to the character's own initial scale and is checked on every axis, so
    // a character with an initial x of 2 must show 2.2 at factor 1.1.
    void ExpectScale(CharacterBase* c, float factor, const char* why) {
        Vector3 s = c->GetNode()->LocalScale(), i = c->InitialScale();
        EXPECT_NEAR(s.x, i.x * factor, 1e-5f) << why;
        EXPECT_NEAR(s.y, i.y * factor, 1e-5f) << why;
        EXPECT_NEAR(s.z, i.z * factor, 1e-5f) << why;
    }
    // Silence here means volume 0, not a stopped source: the loops run on in the carousel so that
    // a character placed later is in step. Animation 0 is the one expected in the row, 1 the one
    // on a spot.
    void ExpectSilentInTheRow(CharacterBase* c) {
        EXPECT_EQ(c->GetNode()->Parent(), content);
        EXPECT_EQ(c->Place(), CharacterPlace::InCarousel);
        EXPECT_FALSE(c->CurrentSpot);
        EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0);
        EXPECT_EQ(c->Rig()->CurrentAnimationIndex(), 0);
    }
    // Row panels and occupied spots must add up to the number of characters, so one that is lost
    // or counted in both places fails. With two placed, the row must hold two fewer than the
    // total.
    void ExpectEvenRow() {
        EXPECT_EQ(content->ChildCount() + PlacedCount(), characters.size());
        for (float gap : RowGaps()) EXPECT_NEAR(gap, SLOT, 0.5f);
    }
    size_t PlacedCount() const {
        size_t n = 0;
        for (DragNDropSpot* s : spots) n += s->Character() ? 1 : 0;
        return n;
    }
    // The row is a ring: "appended at the end" means right of the panel that was right-most, even
    // when the endless wrap has since moved the left-most panel round behind it.
    Node* LeftNeighbourInRing(const Node* n) const {
        // Sorted by x position, because child order says nothing about where the wrap has put a
        // panel. For a row A, B, C the left neighbour of B is A and that of A is C. A lone panel
        // is its own neighbour, and a node outside the row gives null.
        std::vector<Node*> row;
        for (size_t i = 0; i < content->ChildCount(); ++i) row.push_back(content->Child(i));
        std::sort(row.begin(), row.end(),
                  [](Node* a, Node* b) { return a->AnchoredPosition().x < b->AnchoredPosition().x; });
        auto it = std::find(row.begin(), row.end(), n);
        if (it == row.end()) return nullptr;
        return it == row.begin() ? row.back() : *(it - 1);
    }
    Vector2 OverTheCarousel(const Node* n) const { return {ScreenOf(n).x, 250}; }
};

TEST_F(CharacterMovesTest, ATappedCharacterKeepsItsEnlargementOnTheSpotAndBackInTheCarousel) {
    CharacterBase* c = characters[2];
    PressAndPop(c);
    LiftHeld(c);
    MoveAndRelease(ScreenOf(spots[1]->GetNode()));
    StepSeconds(0.5f);
    ASSERT_EQ(spots[1]->Character(), c);
    ExpectScale(c, 1.1f, "re-parenting onto the spot keeps the world size");

    // The drop point below is read from a panel's screen position, so the row should not still be
    // scrolling.
    scroll->StopMovement();
    PickUpFromSpot(c);
    ASSERT_EQ(Dragged(), c);
    MoveAndRelease(ScreenOf(content->Child(2)));
    StepSeconds(0.5f);
    ExpectSilentInTheRow(c);
    ExpectScale(c, 1.1f, "and gliding back into the row keeps it too");
    ExpectEvenRow();
}

TEST_F(CharacterMovesTest, ReleasedOverTheCarouselACarouselCharacterReturnsToItsSlotKeepingItsScale) {
    CharacterBase* c = characters[3];
    PressAndPop(c);
    LiftHeld(c);
    // Slot and index are read while the drag is on, so the comparison after the drop does not
    // depend on what the drop does to these fields.
    Vector3 slot = c->DragStartPos();
    int index = c->DragStartSiblingIndex();
    MoveAndRelease(OverTheCarousel(c->GetNode()));
    ExpectSilentInTheRow(c);
    EXPECT_EQ(c->GetNode()->AnchoredPosition(), Vector2(slot.x, slot.y));
    EXPECT_EQ(c->GetNode()->SiblingIndex(), index);
    ExpectScale(c, 1.1f, "the carousel drop does not reset the scale");
    StepSeconds(0.5f);
    ExpectEvenRow();
}

// Every way a popped carousel character is let go of without a drop on a spot or the carousel ends
// at its initial scale.
struct ScaleResetCase {
    // Serves as the failure message and as the test's name suffix, so it must be unique and purely
    // alphanumeric.
    const char* name;
    // A plain function pointer, so the lambdas can't capture and get the fixture as an argument.
    // It is passed as the base class because ScaleResetTest is declared only after this struct.
    void (*finish)(CharacterMovesTest&, CharacterBase*);
};

// The using declarations make protected members public, since the case lambdas are not members of
// the fixture. The lambdas cast their argument down to this class to reach them, which is valid
// because only this class's test calls them.
class ScaleResetTest : public CharacterMovesTest, public ::testing::WithParamInterface<ScaleResetCase> {
public:
    using CharacterMovesTest::LiftHeld;
    using CharacterMovesTest::MoveAndRelease;
    using CharacterMovesTest::PointerUp;
    using CharacterMovesTest::ScreenOf;
    using CharacterMovesTest::spots;
    using CharacterMovesTest::Step;
    using CharacterMovesTest::StepSeconds;
};

TEST_P(ScaleResetTest, RestoresTheInitialScale) {
    CharacterBase* c = characters[1];
    PressAndPop(c);
    // Each case takes over with the pointer down and the character at 1.1, and must leave the
    // pointer released.
    GetParam().finish(*this, c);
    StepSeconds(0.5f);
    ExpectScale(c, 1.0f, GetParam().name);
    ExpectSilentInTheRow(c);
    ExpectEvenRow();
}

INSTANTIATE_TEST_SUITE_P(Ends, ScaleResetTest,
                         ::testing::Values(ScaleResetCase{"TapReleased",
                                                          [](CharacterMovesTest& t, CharacterBase*) {
                                                              auto& f = static_cast<ScaleResetTest&>(t);
                                                              f.PointerUp();
                                                              f.Step();
                                                          }},
                                           ScaleResetCase{"ReleasedElsewhere",
                                                          [](CharacterMovesTest& t, CharacterBase* c) {
                                                              auto& f = static_cast<ScaleResetTest&>(t);
                                                              f.LiftHeld(c);
                                                              f.MoveAndRelease({960, 1000});
                                                          }},
                                           ScaleResetCase{"ForcedBackFromASpot",
                                                          [](CharacterMovesTest& t, CharacterBase* c) {
                                                              auto& f = static_cast<ScaleResetTest&>(t);
                                                              f.LiftHeld(c);
                                                              f.MoveAndRelease(f.ScreenOf(f.spots[0]->GetNode()));
                                                              f.StepSeconds(0.5f);
                                                              // The enlargement survives a drop on a spot, so the
                                                              // character is still at 1.1 here and the forced
                                                              // return has to undo it.
                                                              c->ForceBackToCarousel();
                                                              EXPECT_FALSE(f.spots[0]->Character());
                                                          }},
                                           ScaleResetCase{"ForcedBackWhilePressed",
                                                          [](CharacterMovesTest& t, CharacterBase* c) {
                                                              auto& f = static_cast<ScaleResetTest&>(t);
                                                              // The return comes while the pointer is still down;
                                                              // the release that follows must not bring the
                                                              // enlargement back.
                                                              c->ForceBackToCarousel();
                                                              f.PointerUp();
                                                              f.Step();
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterMovesTest, ForceBackToCarouselOffNoSpotSilencesAppendsAndResetsTheScale) {
    CharacterBase* c = characters[1];
    // Tapped directly, without a pointer, so there is no drag and no spot to leave. The volume
    // check below makes sure there is sound to silence.
    c->OnTap();
    StepSeconds(0.2f);
    ASSERT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0.9f);
    Node* last = RightMost();
    ASSERT_NE(last, c->GetNode());
    c->ForceBackToCarousel();
    // An index of -1 goes with having no old slot to return to; an occupant pushed out by a
    // character from another spot shows the same value.
    EXPECT_EQ(c->DragStartSiblingIndex(), -1);
    ExpectScale(c, 1.0f, "at once");
    StepSeconds(0.5f);
    ExpectSilentInTheRow(c);
    ExpectScale(c, 1.0f, "and after the realign");
    EXPECT_EQ(LeftNeighbourInRing(c->GetNode()), last) << "appended after the row's last panel";
    ExpectEvenRow();
}

TEST_F(CharacterMovesTest, FromASpotToAnotherFreeSpotLeavesTheCarouselAlone) {
    CharacterBase* c = characters[0];
    PlaceOn(c, 0);
    std::vector<Vector2> row;
    for (size_t i = 0; i < content->ChildCount(); ++i) row.push_back(content->Child(i)->AnchoredPosition());
    // Any scrolling left over would move the content between this reading and the last check, and
    // look like a realign.
    scroll->StopMovement();
    Vector2 contentAt = content->AnchoredPosition();
    PickUpFromSpot(c);
    ASSERT_EQ(Dragged(), c);
    MoveAndRelease(ScreenOf(spots[3]->GetNode()));
    EXPECT_FALSE(spots[0]->Character()) << "the first spot is emptied";
    EXPECT_EQ(spots[3]->Character(), c);
    EXPECT_EQ(c->CurrentSpot.Get(), spots[3]);
    EXPECT_EQ(c->GetNode()->Parent(), spots[3]->Spot());
    EXPECT_FLOAT_EQ(c->GetAudioSource()->PanStereo(), 0.0f) << "channel 3 is centred";
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 1);
    EXPECT_EQ(c->Rig()->CurrentAnimationIndex(), 1);
    EXPECT_FALSE(glider->IsAnimating) << "no realign";
    ASSERT_EQ(content->ChildCount(), row.size());
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(content->Child(i)->AnchoredPosition(), row[i]);
    EXPECT_EQ(content->AnchoredPosition(), contentAt);
}

TEST_F(CharacterMovesTest, FromASpotOntoAnOccupiedSpotTheOccupantGoesToTheEndOfTheRow) {
    CharacterBase* mover = characters[0];
    CharacterBase* occupant = characters[4];
    PlaceOn(mover, 0);
    PlaceOn(occupant, 2);
    // Read once both characters are on spots, so it is the panel that the displaced occupant must
    // line up behind.
    Node* last = RightMost();
    PickUpFromSpot(mover);
    ASSERT_EQ(Dragged(), mover);
    MoveAndRelease(ScreenOf(spots[2]->GetNode()));
    EXPECT_FALSE(spots[0]->Character());
    EXPECT_EQ(spots[2]->Character(), mover);
    EXPECT_EQ(mover->CurrentSpot.Get(), spots[2]);
    EXPECT_EQ(occupant->DragStartSiblingIndex(), -1);
    StepSeconds(0.5f);
    ExpectSilentInTheRow(occupant);
    EXPECT_EQ(LeftNeighbourInRing(occupant->GetNode()), last) << "appended after the row's last panel";
    EXPECT_FLOAT_EQ(mover->GetAudioSource()->Volume(), 1);
    EXPECT_FLOAT_EQ(mover->GetAudioSource()->PanStereo(), -0.9f) << "channel 2 pans left";
    ExpectEvenRow();
}

// Covers both ways to displace an occupant. A mover from another spot has no row slot to give up,
// so the occupant goes to the end; a mover from the row frees its slot, and the occupant takes it.
TEST_F(CharacterMovesTest, EachPlacedCharacterPlaysOnItsOwnSpotAfterASwapChain) {
    // Four characters cross the stage: every spot ends with one character, every character with
    // the spot that names it.
    PlaceOn(characters[0], 0);
    PlaceOn(characters[1], 1);
    PickUpFromSpot(characters[0]);
    MoveAndRelease(ScreenOf(spots[1]->GetNode()));  // 0 takes spot 1, 1 goes to the row's end
    PlaceOn(characters[2], 0);
    PlaceOn(characters[3], 1);  // 3 takes spot 1 from 0, who takes 3's old slot
    StepSeconds(0.5f);
    EXPECT_EQ(spots[0]->Character(), characters[2]);
    EXPECT_EQ(spots[1]->Character(), characters[3]);
    EXPECT_FALSE(spots[2]->Character());
    for (CharacterBase* c : {characters[0], characters[1], characters[4], characters[5]}) ExpectSilentInTheRow(c);
    for (DragNDropSpot* s : spots)
        if (CharacterBase* c = s->Character()) {
            // Spot, character and node hierarchy each record the placement, and all three must
            // agree.
            EXPECT_EQ(c->CurrentSpot.Get(), s);
            EXPECT_EQ(c->GetNode()->Parent(), s->Spot());
        }
    ExpectEvenRow();
}

// With as many spots as characters the row can empty. A character dropped into the empty row and
// grabbed again at once still ends in exactly one place.
class EmptyRowTest : public test::StageFixture {
protected:
    void SetUp() override {
        Options o;
        o.characters = 4;
        BuildStage(o);
        Step(10);
        for (size_t i = 0; i < 4; ++i) PlaceOn(characters[i], i);
        ASSERT_EQ(content->ChildCount(), 0u);
    }
};

TEST_F(EmptyRowTest, ACharacterDroppedIntoTheEmptyRowAndGrabbedAgainEndsInOnePlace) {
    CharacterBase* c = characters[1];
    PickUpFromSpot(c);
    ASSERT_EQ(Dragged(), c);
    MoveAndRelease({960, 150});  // over the carousel strip
    EXPECT_FALSE(c->CurrentSpot);
    // Grabbed again at once, held a while and let go over the sky.
    Lift(c);
    StepSeconds(0.5f);
    // The second grab may or may not have become a drag, and both are accepted. The PointerUp
    // after it ends the press if no drag began.
    if (Dragged() == c) MoveAndRelease({960, 1060});
    PointerUp();
    StepSeconds(1.0f);
    EXPECT_EQ(c->GetNode()->Parent(), content) << "parent " << c->GetNode()->Parent()->Name();
    EXPECT_EQ(c->Place(), CharacterPlace::InCarousel);
    // The other three stay on their spots, so exactly one panel belongs in the row.
    EXPECT_EQ(content->ChildCount(), 1u);
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace bs
