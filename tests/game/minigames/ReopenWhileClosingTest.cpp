// A child presses the back arrow and drops a musician on the game's star again before the panel has
// shrunk: the earlier closing ends while the new opening runs. It takes away what the earlier opening
// made, and nothing a tap in the new opening has made or started.
#include <gtest/gtest.h>

#include <functional>

#include "game/minigames/FourthMiniGame.h"
#include "game/minigames/FourthMiniGameAnimal.h"
#include "game/minigames/MiniGameAnimal.h"
#include "game/minigames/MiniGameBubble.h"
#include "game/minigames/SecondMiniGame.h"
#include "game/minigames/ThirdMiniGame.h"
#include "tests/game/minigames/AnimalGameFixture.h"

namespace bs {
namespace {

struct Game;

class ReopenWhileClosingTest : public test::AnimalGameFixture {
protected:
    // Opens the stage's game, taps, presses back, opens it again at once and taps again.
    void Play(const Game& g);

public:
    using AnimalGameFixture::Tap;
    void TapScreen(Vector2 p) {
        PointerDown(p);
        Step();
        PointerUp(p);
        Step();
    }
};

// What one game's tap makes, and whether it is still there (a bubble alive, a song or a wobble going
// on) and lasts as long as it should.
struct Game {
    const char* stage;
    // A tap that makes something in the running opening; returns the node it concerns.
    std::function<Node*(ReopenWhileClosingTest&)> tap;
    // What the tap made is still there and going on.
    std::function<bool(Node*)> alive;
    // How long it lasts by itself once made (0: until the game closes).
    std::function<float(Node*)> lifetime;
};

MiniGameBubble* NewestBubble() {
    auto* game = dynamic_cast<SecondMiniGame*>(MiniGameBase::Instance);
    std::vector<MiniGameBubble*> all;
    game->SoundsRoot()->GetComponentsInChildren<MiniGameBubble>(all);
    std::erase_if(all, [](MiniGameBubble* b) { return b->GetNode()->IsDestroyPending(); });
    return all.empty() ? nullptr : all.back();
}

// The top-most animal of the choir's latest group (the one a tap on its place reaches, however small
// the panel is).
MiniGameAnimal* LastChoirAnimal() {
    auto* game = dynamic_cast<ThirdMiniGame*>(MiniGameBase::Instance);
    std::vector<MiniGameAnimal*> all;
    if (Node* group = game->CurrentGroup()) group->GetComponentsInChildren<MiniGameAnimal>(all);
    return all.empty() ? nullptr : all.back();
}

FourthMiniGameAnimal* LastRainAnimal() {
    auto* game = dynamic_cast<FourthMiniGame*>(MiniGameBase::Instance);
    return game->Animals().back()->GetNode()->GetComponent<FourthMiniGameAnimal>();
}

const Game GAMES[] = {
    {"Lava",
     [](ReopenWhileClosingTest& t) -> Node* {
         t.TapScreen({1100, 600});
         MiniGameBubble* b = NewestBubble();
         if (!b) return nullptr;
         b->SetDirection({0, 0});  // it stays where it is made, clear of the walls and bounces
         return b->GetNode();
     },
     [](Node* n) { return !n->IsDestroyPending(); }, [](Node*) { return 0.0f; }},
    {"Sea",
     [](ReopenWhileClosingTest& t) -> Node* {
         MiniGameAnimal* a = LastChoirAnimal();
         if (!a) return nullptr;
         t.Tap(a->GetNode());
         return a->GetNode();
     },
     [](Node* n) { return n->GetComponent<MiniGameAnimal>()->IsSinging(); },
     [](Node* n) { return float(n->GetComponent<AudioSource>()->Clip()->Length()); }},
    {"Christmas",
     [](ReopenWhileClosingTest& t) -> Node* {
         FourthMiniGameAnimal* a = LastRainAnimal();
         t.Tap(a->GetNode());
         return a->GetNode();
     },
     [](Node* n) { return n->GetComponent<FourthMiniGameAnimal>()->IsWobbling(); },
     [](Node* n) { return float(n->GetComponent<AudioSource>()->Clip()->Length()); }},
};

void ReopenWhileClosingTest::Play(const Game& g) {
    LoadStage(g.stage);
    ASSERT_NE(OpenGame(), nullptr);
    Node* before = g.tap(*this);
    ASSERT_NE(before, nullptr);
    Ref<Node> earlier(before);
    PressBack();
    // Drags are accepted again while the panel shrinks: once the carousel is back (0.25 s), a
    // quick drag lands 0.4 s into the closing.
    StepSeconds(0.25f);
    CharacterBase* again = CarouselMusician();
    ASSERT_NE(again, nullptr);
    DropOnTriggeringSpot(again, 4);
    ASSERT_TRUE(MiniGameBase::Instance->IsActive);
    Node* made = g.tap(*this);
    ASSERT_NE(made, nullptr);
    Ref<Node> ref(made);
    ASSERT_GT(MiniGameBase::Instance->GetNode()->LocalScale().x, 0) << "the first closing is still under way";
    ASSERT_TRUE(g.alive(made));
    const float lifetime = g.lifetime(made);
    float lived = 2 * FRAME;  // the tap's release frame and the one after
    StepSeconds(0.15f);
    lived += 0.15f;
    ASSERT_TRUE(ref) << "the earlier closing removed what the new opening made";
    EXPECT_TRUE(g.alive(made)) << "the earlier closing stopped what the new opening started";
    if (before != made) {
        EXPECT_TRUE(!earlier || earlier->IsDestroyPending()) << "the earlier opening's goes";
    }
    // It lasts its own time from its tap: no end due from the earlier opening cuts it short.
    const float until = lifetime > 0 ? lifetime : 2.0f;
    while (ref && g.alive(made) && lived < until + 1) {
        Step();
        lived += FRAME;
    }
    if (lifetime > 0)
        EXPECT_NEAR(lived, lifetime, 0.1f) << "ended " << lifetime - lived << " s early";
    else
        EXPECT_GE(lived, until) << "gone while the game is open";
    PressBack();
    StepSeconds(0.6f);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ReopenWhileClosingTest, WhatTheNewOpeningMakesOutlivesTheEarlierClosing) {
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.stage);
        Play(g);
    }
}

}  // namespace
}  // namespace bs
