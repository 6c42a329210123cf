#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

class DragNDropControllerTest : public test::StageFixture {
protected:
    void Build() {
        Options o;
        o.characters = 8;
        o.locked = {5};
        BuildStage(o);
        Step(10);
    }
    // The unlocked carousel character nearest the screen's centre, so long moves stay on screen.
    CharacterBase* CentreMost(bool locked = false) const {
        CharacterBase* best = nullptr;
        for (CharacterBase* c : characters) {
            if (c->IsLocked() != locked || c->CurrentSpot) continue;
            if (!best || std::fabs(ScreenOf(c->GetNode()).x - 960) < std::fabs(ScreenOf(best->GetNode()).x - 960))
                best = c;
        }
        return best;
    }
    // Holds the pointer down at `start` and moves it in even steps to start + offset (world units).
    void PressAndMove(Vector2 start, Vector2 worldOffset, int steps = 12) {
        PointerDown(start);
        Step();
        for (int i = 1; i <= steps; ++i) {
            PointerMove(start + worldOffset * (PIXELS_PER_WORLD * float(i) / float(steps)));
            Step();
        }
    }
    float ContentX() const { return content->AnchoredPosition().x; }
};

// When a held press becomes a drag: a carousel character counts only vertical movement past 0.85
// world units (horizontal movement scrolls the row), a spot character any movement past 0.1.
struct ThresholdCase {
    const char* name;
    bool fromSpot;
    Vector2 offset;  // world units
    bool drags;
    bool scrolls;
};

class DragThresholdTest : public DragNDropControllerTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(DragThresholdTest, DragStartsOnlyPastTheDistance) {
    const ThresholdCase& p = GetParam();
    Build();
    CharacterBase* c = CentreMost();
    if (p.fromSpot) {
        PlaceOn(c, 1);
        StepSeconds(3.1f);  // the drift runs again, as it would for a player coming back later
    }
    scroll->StopMovement();
    carousel->Interacted();  // keep the drift away from the scroll measurement
    float x = ContentX();
    PressAndMove(ScreenOf(c->GetNode()), p.offset);
    EXPECT_EQ(Dragged() == c, p.drags);
    EXPECT_EQ(PotentialDragOf() == c, !p.drags) << "still a press";
    if (!p.fromSpot) {
        EXPECT_EQ(std::fabs(ContentX() - x) > 50, p.scrolls) << "moved " << ContentX() - x;
    }
    PointerUp();
    Step();
    EXPECT_EQ(Dragged(), nullptr);
    EXPECT_EQ(PotentialDragOf(), nullptr);
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

INSTANTIATE_TEST_SUITE_P(Moves, DragThresholdTest,
                         ::testing::Values(ThresholdCase{"CarouselUpShort", false, {0, 0.80f}, false, false},
                                           ThresholdCase{"CarouselUpPast", false, {0, 0.90f}, true, false},
                                           ThresholdCase{"CarouselDownPast", false, {0, -0.90f}, true, false},
                                           ThresholdCase{"CarouselFarRight", false, {4, 0}, false, true},
                                           ThresholdCase{"CarouselFarLeftAndUpShort", false, {-4, 0.8f}, false, true},
                                           ThresholdCase{
                                               "CarouselDiagonalShortVertical", false, {0.7f, 0.7f}, false, true},
                                           ThresholdCase{"SpotRightShort", true, {0.09f, 0}, false, false},
                                           ThresholdCase{"SpotRightPast", true, {0.12f, 0}, true, false},
                                           ThresholdCase{"SpotDownPast", true, {0, -0.12f}, true, false},
                                           ThresholdCase{"SpotDiagonalPast", true, {0.08f, 0.08f}, true, false},
                                           ThresholdCase{"SpotDiagonalShort", true, {0.06f, 0.06f}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A locked carousel character unlocks on release only when the pointer ends within 0.85 world units
// of the press point (horizontal movement counted) and never went past 0.85 vertically.
struct UnlockCase {
    const char* name;
    std::vector<Vector2> path;  // world offsets from the press point, in order; released at the last
    bool unlocks;
};

class UnlockTapTest : public DragNDropControllerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTapTest, RevealsOnlyForATap) {
    const UnlockCase& p = GetParam();
    Build();
    CharacterBase* locked = CentreMost(true);
    ASSERT_TRUE(locked && locked->IsLocked());
    Vector2 start = ScreenOf(locked->GetNode());
    PointerDown(start);
    Step();
    Vector2 at{};
    for (Vector2 to : p.path) {
        for (int i = 1; i <= 8; ++i) {
            PointerMove(start + Vector2::Lerp(at, to, float(i) / 8) * PIXELS_PER_WORLD);
            Step();
        }
        at = to;
    }
    EXPECT_EQ(Dragged(), nullptr) << "a locked character is never dragged";
    PointerUp();
    Step();
    EXPECT_EQ(locked->IsRevealing(), p.unlocks);
    EXPECT_FALSE(DragNDropController::Instance->IsDrag()) << "cleared on every release";
    EXPECT_EQ(PotentialDragOf(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paths, UnlockTapTest,
                         ::testing::Values(UnlockCase{"TapInPlace", {{0, 0}}, true},
                                           UnlockCase{"HalfRight", {{0.5f, 0}}, true},
                                           UnlockCase{"FarRight", {{0.9f, 0}}, false},
                                           UnlockCase{"HalfUp", {{0, 0.5f}}, true},
                                           UnlockCase{"UpPastThenBack", {{0, 0.9f}, {0, 0}}, false},
                                           UnlockCase{"DiagonalNear", {{0.5f, 0.5f}}, true},
                                           // Held, only 0.7 counts; at release the whole 0.99 does.
                                           UnlockCase{"DiagonalFar", {{0.7f, 0.7f}}, false},
                                           UnlockCase{"SwipeAwayAndBack", {{-3, 0}, {-0.2f, 0}}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragNDropControllerTest, APressOnALockedCharacterNeitherPlaysItNorLightsTheGlows) {
    Build();
    CharacterBase* locked = CentreMost(true);
    Vector3 scale = locked->GetNode()->LocalScale();
    PointerDown(ScreenOf(locked->GetNode()));
    Step();
    ASSERT_EQ(PotentialDragOf(), locked);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(locked->GetAudioSource()->Volume(), 0);
    EXPECT_EQ(locked->GetNode()->LocalScale(), scale) << "no pop";
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), 0) << "glow " << i;
    PointerUp();
    Step();
}

TEST_F(DragNDropControllerTest, APressOnASpotCharacterLightsNoGlowsAndGivesNoTapFeedback) {
    Build();
    CharacterBase* c = CentreMost();
    PlaceOn(c, 2);
    StepSeconds(0.3f);
    Vector3 scale = c->GetNode()->LocalScale();
    PointerDown(ScreenOf(c->GetNode()));
    Step();
    ASSERT_EQ(PotentialDragOf(), c);
    StepSeconds(0.2f);
    for (size_t i = 0; i < spots.size(); ++i) EXPECT_FLOAT_EQ(GlowAlpha(i), 0) << "glow " << i;
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 1) << "keeps playing, not at the tap volume";
    EXPECT_EQ(c->GetNode()->LocalScale(), scale) << "no pop";
    PointerUp();
    Step();
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 1) << "the release does not silence it";
    EXPECT_EQ(spots[2]->Character(), c);
}

TEST_F(DragNDropControllerTest, APressOnEmptySpaceKeepsAnEarlierUnreleasedPress) {
    Build();
    CharacterBase* c = CentreMost();
    PointerDown(ScreenOf(c->GetNode()));
    Step();
    ASSERT_EQ(PotentialDragOf(), c);
    glider->IsAnimating = true;  // the release falls into a guarded frame and is lost
    PointerUp();
    Step();
    glider->IsAnimating = false;
    // In the gap beside the character, at its height: no collider, and no vertical movement that
    // would turn the old press into a drag.
    PointerDown(ScreenOf(c->GetNode()) + Vector2{125, 0});
    Step();
    EXPECT_EQ(PotentialDragOf(), c);
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0.9f);
    PointerUp();
    Step();
    EXPECT_EQ(PotentialDragOf(), nullptr) << "this release ends the earlier press";
    EXPECT_FLOAT_EQ(c->GetAudioSource()->Volume(), 0);
    EXPECT_EQ(c->GetNode()->LocalScale(), c->InitialScale());
}

TEST_F(DragNDropControllerTest, TheDraggedCharacterKeepsItsDepth) {
    Build();
    CharacterBase* c = CentreMost();
    Vector3 a = c->GetNode()->AnchoredPosition3D();
    c->GetNode()->SetAnchoredPosition3D({a.x, a.y, -30});
    Lift(c);
    ASSERT_EQ(Dragged(), c);
    float z = c->GetNode()->Position().z;
    ASSERT_NEAR(z, -30 / PIXELS_PER_WORLD, 1e-4f);
    for (Vector2 p : {Vector2{300, 800}, Vector2{1500, 500}, Vector2{960, 100}}) {
        PointerMove(p);
        Step();
        EXPECT_NEAR(ScreenOf(c->GetNode()).x, p.x, 0.01f);
        EXPECT_NEAR(ScreenOf(c->GetNode()).y, p.y, 0.01f);
        EXPECT_FLOAT_EQ(c->GetNode()->Position().z, z);
    }
    PointerUp();
    Step();
}

// The ray asks physics for one layer at a time, so colliders of other layers in front never hide
// a spot: a character picked up from its home spot is released over a target spot with other
// colliders stacked in front of it; a target spot may also lie over the carousel, set back behind
// it. A spot always wins over the carousel.
enum class Outcome { Spot, Carousel, Elsewhere };

struct RayCase {
    const char* name;
    int stacked;        // colliders nearer the camera than everything else, over the target
    bool overCarousel;  // the target spot lies on the carousel strip...
    bool setBack;       // ...and further from the camera than the carousel
    bool besideSpot;    // released (and the colliders stacked) half a screen right of the target
    Outcome outcome;
};

class HitsByLayerTest : public DragNDropControllerTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(HitsByLayerTest, TheDropFindsTheSpotWhateverLiesInFront) {
    const RayCase& p = GetParam();
    Options o;
    o.characters = 6;
    o.spots = {{-600, 200}, p.overCarousel ? Vector2{0, CAROUSEL_Y} : Vector2{0, 200}};
    BuildStage(o);
    Step(10);
    DragNDropSpot* home = spots[0];
    DragNDropSpot* target = spots[1];
    if (p.setBack) {
        Vector3 t = target->GetNode()->AnchoredPosition3D();
        target->GetNode()->SetAnchoredPosition3D({t.x, t.y, 108});
    }
    Vector2 at = target->GetNode()->AnchoredPosition() + Vector2{p.besideSpot ? 500.0f : 0.0f, 0};
    for (int i = 0; i < p.stacked; ++i) {
        Node* blocker = MakeNode("Blocker", canvas);
        blocker->SetAnchoredPosition3D({at.x, at.y, -108.0f * float(i + 1)});
        blocker->AddComponent<BoxCollider2D>()->SetSize({100, 100});
    }
    CharacterBase* c = characters[2];
    PlaceOn(c, 0);
    PickUpFromSpot(c);
    ASSERT_EQ(Dragged(), c);
    MoveAndRelease(ScreenOf(target->GetNode()) + Vector2{p.besideSpot ? 500.0f : 0.0f, 0});
    switch (p.outcome) {
        case Outcome::Spot:
            EXPECT_EQ(target->Character(), c);
            EXPECT_EQ(c->GetNode()->Parent(), target->Spot());
            break;
        case Outcome::Carousel:  // glides towards a slot while the row opens a gap
            EXPECT_FALSE(target->Character());
            EXPECT_EQ(c->GetNode()->Parent(), canvas);
            EXPECT_TRUE(glider->IsAnimating);
            break;
        case Outcome::Elsewhere:  // appended to the row at once
            EXPECT_FALSE(target->Character());
            EXPECT_EQ(c->GetNode()->Parent(), content);
            EXPECT_FALSE(glider->IsAnimating);
            break;
    }
    EXPECT_FALSE(home->Character());
    EXPECT_EQ(c->Place(), p.outcome == Outcome::Spot ? CharacterPlace::InSpot : CharacterPlace::InCarousel);
    StepSeconds(0.5f);
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

INSTANTIATE_TEST_SUITE_P(Stacks, HitsByLayerTest,
                         ::testing::Values(RayCase{"FreeSpot", 0, false, false, false, Outcome::Spot},
                                           RayCase{"TwoInFrontOfTheSpot", 2, false, false, false, Outcome::Spot},
                                           RayCase{"ThreeInFrontOfTheSpot", 3, false, false, false, Outcome::Spot},
                                           RayCase{"FourInFrontOfTheSpot", 4, false, false, false, Outcome::Spot},
                                           RayCase{"SpotOverTheCarouselWins", 0, true, false, false, Outcome::Spot},
                                           RayCase{"SpotBehindTheCarouselWins", 1, true, true, false, Outcome::Spot},
                                           RayCase{"ThreeInFrontOfBoth", 3, true, false, false, Outcome::Spot},
                                           RayCase{"FourInFrontOfTheCarousel", 4, true, false, true, Outcome::Carousel},
                                           RayCase{"FourInFrontOfNothing", 4, false, false, true, Outcome::Elsewhere}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bs
