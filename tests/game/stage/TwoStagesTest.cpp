#include <gtest/gtest.h>

#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

// Two stages open at once: one in the scene being played, one in the scene kept across loads (as
// when a stage's nodes outlive a scene change). Each keeps its own spots, carousel, location and
// mini-game: a press, a drop or an opening game on one stage leaves the other as it was.
class TwoStagesTest : public test::StageFixture {
protected:
    struct Stage {
        Node* canvas = nullptr;
        CharactersCarousel* carousel = nullptr;
        DragNDropController* controller = nullptr;
        std::vector<DragNDropSpot*> spots;
        std::vector<CharacterBase*> characters;
    };

    void SetUp() override {
        Options first;
        first.triggeringSpots = {1};
        BuildStage(first);
        a = Taken();
        miniGame = MakeNode("MiniGame", a.canvas)->AddComponent<MiniGameBase>();

        Options second;
        second.keptScene = true;
        second.characters = 4;
        second.spots = {{-400, 250}, {0, 250}, {400, 250}};
        BuildStage(second);
        b = Taken();
        StepSeconds(0.2f);  // both controllers' first unhighlight has run out
    }

    // The stage just built, and the fixture's lists cleared for the next one.
    Stage Taken() {
        Stage s{canvas, carousel, canvas->FindChild("Controller")->GetComponent<DragNDropController>(), spots,
                characters};
        spots.clear();
        characters.clear();
        return s;
    }
    // Only this stage hears the pointer: both cover the same screen, so the other one's controller
    // and colliders are switched off.
    void Play(const Stage& s) {
        for (Stage* each : {&a, &b}) {
            const bool on = each == &s;
            each->controller->SetEnabled(on);
            each->carousel->GetNode()->GetComponent<BoxCollider2D>()->SetEnabled(on);
            for (CharacterBase* c : each->characters) c->GetNode()->GetComponent<BoxCollider2D>()->SetEnabled(on);
            for (DragNDropSpot* spot : each->spots) spot->GetNode()->GetComponent<BoxCollider2D>()->SetEnabled(on);
        }
    }
    static float Alpha(const DragNDropSpot* s) { return s->Glow()->GetColor().a; }

    Stage a, b;
    MiniGameBase* miniGame = nullptr;
};

TEST_F(TwoStagesTest, APressLightsOnlyItsOwnStagesSpots) {
    Play(a);
    PointerDown(ScreenOf(a.characters[0]->GetNode()));
    StepSeconds(0.2f);
    for (DragNDropSpot* s : a.spots) EXPECT_FLOAT_EQ(Alpha(s), 1) << "its own glow lights";
    for (DragNDropSpot* s : b.spots) EXPECT_FLOAT_EQ(Alpha(s), 0) << "the other stage's glow stays dark";
    PointerUp();
    StepSeconds(0.2f);
    for (DragNDropSpot* s : a.spots) EXPECT_FLOAT_EQ(Alpha(s), 0);
}

TEST_F(TwoStagesTest, AGameOpeningOnOneStageDucksAndHidesOnlyThatStage) {
    Play(b);
    DragTo(b.characters[0]->GetNode(), ScreenOf(b.spots[0]->GetNode()));
    StepSeconds(0.5f);
    ASSERT_EQ(b.spots[0]->Character(), b.characters[0]) << "the second stage's own drop lands";
    const float bCarouselY = b.carousel->GetNode()->AnchoredPosition().y;

    Play(a);
    DragTo(a.characters[0]->GetNode(), ScreenOf(a.spots[1]->GetNode()));
    StepSeconds(0.6f);
    ASSERT_EQ(a.spots[1]->Character(), a.characters[0]);
    ASSERT_TRUE(miniGame->IsActive) << "the triggering spot opened the first stage's game";

    EXPECT_FLOAT_EQ(a.characters[0]->GetAudioSource()->Volume(), MiniGameBase::BAND_VOLUME) << "its band ducks";
    EXPECT_FLOAT_EQ(b.characters[0]->GetAudioSource()->Volume(), 1) << "the other stage's band plays on";
    EXPECT_FALSE(b.spots[0]->GetNode()->GetComponent<BoxCollider2D>()->IsTrigger());
    EXPECT_FLOAT_EQ(a.carousel->GetNode()->AnchoredPosition().y, CharactersCarousel::HIDDEN_Y);
    EXPECT_FLOAT_EQ(b.carousel->GetNode()->AnchoredPosition().y, bCarouselY) << "the other carousel stays";

    // The other stage's pointer is not held up by this stage's open game.
    Play(b);
    DragTo(b.characters[1]->GetNode(), ScreenOf(b.spots[2]->GetNode()));
    StepSeconds(0.5f);
    EXPECT_EQ(b.spots[2]->Character(), b.characters[1]);

    miniGame->DeactivateMiniGame();
    StepSeconds(0.6f);
    EXPECT_EQ(a.characters[0]->Place(), CharacterPlace::InCarousel) << "the opener went back to its own row";
    EXPECT_EQ(a.characters[0]->GetNode()->Parent(), a.carousel->Glider()->Content());
    EXPECT_EQ(b.spots[0]->Character(), b.characters[0]);
}

}  // namespace
}  // namespace bs
