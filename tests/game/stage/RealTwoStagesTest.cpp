/*
 * Opens two real stages at once and checks that what happens in one stays out of the other. The
 * set-up loads NewYork, takes its whole canvas out of the scene that the next load replaces, then
 * loads Lava beside it and keeps a pointer to each carousel. The tests reach spots, location and
 * mini-game through each carousel's stage context, because the static carousel instance and spot
 * list are shared by the process. One test opens Lava's mini-game and compares both stages; the
 * other destroys the kept stage and loads a third.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "game/minigames/MiniGameBase.h"
#include "game/stage/Location.h"
#include "tests/game/stage/RealStage.h"

namespace bs::test {
namespace {

// The real stages: NewYork's canvas is kept across the load of Lava, so both stages are open at once
// (what the statics let one stage's game reach into the other's). Each keeps its own context.
class RealTwoStagesTest : public RealStage {
protected:
    void SetUp() override {
        engine->SetScreenSize(1920, 1080);
        ASSERT_TRUE(engine->Scenes().LoadScene("NewYork"));
        Step(1, 0);
        // Taken before the second load, since the same static names Lava's carousel afterwards.
        first = CharactersCarousel::Instance;
        ASSERT_TRUE(first);
        // A copy, so that the context's list can be compared with it once Lava's spots exist as
        // well.
        firstSpots = first->Stage().Spots();
        // The root is handed over, so the whole NewYork hierarchy outlives the load and not the
        // carousel alone.
        engine->Scenes().DontDestroyOnLoad(first->GetNode()->Root());
        ASSERT_TRUE(engine->Scenes().LoadScene("Lava"));
        Step(1, 0);
        second = CharactersCarousel::Instance;
        ASSERT_TRUE(second);
        ASSERT_NE(second, first);
        StepSeconds(2.0f);  // both entrances
    }
    // Tells whether a spot's collider has become a trigger, the state expected while that stage's
    // mini-game is open. Each spot visited needs a box collider on or below its node, as the
    // lookup's result is used unchecked.
    static bool AnyTrigger(const std::vector<DragNDropSpot*>& spots) {
        for (DragNDropSpot* s : spots)
            if (s->GetNode()->GetComponentInChildren<BoxCollider2D>()->IsTrigger()) return true;
        return false;
    }

    CharactersCarousel* first = nullptr;
    CharactersCarousel* second = nullptr;
    std::vector<DragNDropSpot*> firstSpots;
};

TEST_F(RealTwoStagesTest, EachStageKeepsItsOwnSpotsCarouselAndGame) {
    StageContext& a = first->Stage();
    StageContext& b = second->Stage();
    ASSERT_NE(&a, &b);
    EXPECT_EQ(a.Spots(), firstSpots) << "the kept stage's spots are as they were";
    ASSERT_EQ(b.Spots().size(), 8u);
    for (DragNDropSpot* s : b.Spots()) {
        EXPECT_EQ(std::count(a.Spots().begin(), a.Spots().end(), s), 0) << "a Lava spot in NewYork's list";
        EXPECT_EQ(&s->Stage(), &b);
    }
    EXPECT_EQ(DragNDropSpot::Spots.size(), a.Spots().size() + b.Spots().size()) << "the process list has both";
    EXPECT_EQ(a.Carousel(), first);
    EXPECT_EQ(b.Carousel(), second);
    ASSERT_TRUE(a.GetLocation() && b.GetLocation());
    EXPECT_NE(a.GetLocation(), b.GetLocation());
    for (const Ref<CharacterBase>& c : b.GetLocation()->Characters()) EXPECT_EQ(c->Stage().Carousel(), second);
    for (const Ref<CharacterBase>& c : a.GetLocation()->Characters()) EXPECT_EQ(c->Stage().Carousel(), first);

    auto* game = dynamic_cast<MiniGameBase*>(b.MiniGame());
    ASSERT_TRUE(game) << "Lava's own mini-game";
    ASSERT_NE(b.MiniGame(), a.MiniGame());
    // A piece the kept stage's game spawns now (a note, a bubble) still finds that game.
    auto* keptGame = dynamic_cast<MiniGameBase*>(a.MiniGame());
    ASSERT_TRUE(keptGame);
    // Looked up from a child of each game's node: a single process-wide answer would fail one of
    // these two checks.
    EXPECT_EQ(MiniGameBase::Of(MakeNode("Piece", keptGame->GetNode())), keptGame);
    EXPECT_EQ(MiniGameBase::Of(MakeNode("Piece", game->GetNode())), game);
    DragNDropSpot* trigger = nullptr;
    for (DragNDropSpot* s : b.Spots())
        if (s->TriggersMiniGame()) trigger = s;
    ASSERT_TRUE(trigger);

    const float firstY = first->GetNode()->AnchoredPosition().y;
    game->ActivateMiniGame(trigger);
    StepSeconds(0.6f);
    EXPECT_TRUE(b.MiniGameOpen());
    EXPECT_FALSE(a.MiniGameOpen()) << "NewYork's pointer and drift go on";
    EXPECT_TRUE(AnyTrigger(b.Spots()));
    EXPECT_FALSE(AnyTrigger(a.Spots())) << "NewYork's spots still take drops";
    EXPECT_FLOAT_EQ(second->GetNode()->AnchoredPosition().y, CharactersCarousel::HIDDEN_Y);
    EXPECT_FLOAT_EQ(first->GetNode()->AnchoredPosition().y, firstY) << "NewYork's carousel stays";
    EXPECT_EQ(a.GetLocation()->GetNode()->LocalScale().x, 1) << "NewYork's stage does not zoom";

    game->DeactivateMiniGame();
    StepSeconds(0.6f);
    EXPECT_FALSE(AnyTrigger(b.Spots()));
    EXPECT_FLOAT_EQ(second->GetNode()->AnchoredPosition().y, CharactersCarousel::SHOWN_Y);
}

TEST_F(RealTwoStagesTest, TheKeptStageGoesAloneAndTheOtherPlaysOn) {
    StageContext& b = second->Stage();
    // Copied before the destruction, so a Lava spot lost along with NewYork shows up as a
    // difference, in order as well as in number.
    const std::vector<DragNDropSpot*> secondSpots = b.Spots();
    Object::Destroy(first->GetNode()->Root());
    Step();
    EXPECT_EQ(b.Spots(), secondSpots);
    EXPECT_EQ(DragNDropSpot::Spots, secondSpots);
    EXPECT_EQ(b.Carousel(), second);
    EXPECT_TRUE(b.MiniGame());
    // The next load replaces Lava: the new stage starts with its own eight spots and nothing else.
    ASSERT_TRUE(engine->Scenes().LoadScene("Sea"));
    // Lava's context, carousel and spots are not touched from here on, since the load has replaced
    // them; the new stage is reached through the static instance.
    Step(1, 0);
    ASSERT_TRUE(CharactersCarousel::Instance);
    EXPECT_EQ(CharactersCarousel::Instance->Stage().Spots().size(), 8u);
    EXPECT_EQ(CharactersCarousel::Instance->Stage().Carousel(), CharactersCarousel::Instance);
}

}  // namespace
}  // namespace bs::test
