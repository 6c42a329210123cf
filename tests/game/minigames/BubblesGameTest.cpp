// The bubbles game on the Lava stage: presses make and hit bubbles, bubbles bounce and pop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "game/minigames/MiniGameBubble.h"
#include "game/minigames/OneShotSounds.h"
#include "game/minigames/SecondMiniGame.h"
#include "tests/game/minigames/MiniGameSceneFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs {
namespace {

// Holds the Lava game and its opener for the tests below. Most tests call Open, place bubbles with
// MakeAt, and compare the hit and note counters before and after an action.
class BubblesGameTest : public test::MiniGameSceneFixture {
protected:
    void SetUp() override {
        LoadStage("Lava");
        bubbles = dynamic_cast<SecondMiniGame*>(game);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use this
        // pointer unchecked.
        ASSERT_NE(bubbles, nullptr);
    }
    // Opens the game with a musician of the type, or with one in sight.
    void Open(std::optional<CharacterType> type = CharacterType::Trambon) {
        // Leaving the argument out means a Trambon; passing nullopt takes whichever musician is in
        // sight.
        opener = type ? Musician(*type) : MusicianInSight();
        OpenWith(opener);
        StepSeconds(0.6f);
        Tap(ScreenOfWorld({-5.0f, -3.0f}));  // the first press dismisses the hand guide (and makes a bubble)
        // Removes the bubble made by the press above, so that each test starts its count from
        // none.
        ClearBubbles();
    }
    std::vector<MiniGameBubble*> Bubbles() const {
        std::vector<MiniGameBubble*> out;
        bubbles->SoundsRoot()->GetComponentsInChildren<MiniGameBubble>(out);
        // Bubbles waiting to be destroyed still hang in the tree, so they are filtered out and not
        // counted as live.
        std::erase_if(out, [](MiniGameBubble* b) { return b->GetNode()->IsDestroyPending(); });
        return out;
    }
    void ClearBubbles() {
        // Bubbles() returns a list of its own, so destroying nodes here does not disturb the walk
        // over it.
        for (MiniGameBubble* b : Bubbles()) Object::DestroyImmediate(b->GetNode());
    }
    // A press on empty panel at a world point; the bubble it made, started and heading along dir.
    MiniGameBubble* MakeAt(Vector2 world, std::optional<Vector2> dir = std::nullopt) {
        // The point has to be free of bubbles, because a press on one hits it and makes none.
        size_t before = Bubbles().size();
        Tap(ScreenOfWorld(world));
        auto all = Bubbles();
        EXPECT_EQ(all.size(), before + 1);
        // The newest bubble is taken to be the last one found under the sounds root.
        MiniGameBubble* b = all.back();
        // Replaces the heading the bubble started with. The tests pass a zero vector to keep a
        // bubble in its place.
        if (dir) b->SetDirection(*dir);
        return b;
    }
    Vector2 WorldOf(const MiniGameBubble* b) const {
        Vector3 p = b->GetNode()->Position();
        return {p.x, p.y};
    }
    Node* Wall(const char* name) const { return game->GetNode()->FindPath(std::string("Walls/") + name); }

    SecondMiniGame* bubbles = nullptr;
    CharacterBase* opener = nullptr;
};

TEST_F(BubblesGameTest, PressOnEmptyPanelMakesABubbleUnderTheFingerWithANoteOfTheOpener) {
    Open(CharacterType::Kontrabas);
    // PlayedCount keeps running, so the tests compare it with a value read just before the action.
    uint64_t notes = OneShotSounds::PlayedCount();
    MiniGameBubble* b = MakeAt({1.0f, 0.5f});
    EXPECT_NEAR(WorldOf(b).x, 1.0f, 0.2f);
    EXPECT_NEAR(WorldOf(b).y, 0.5f, 0.2f);
    EXPECT_EQ(OneShotSounds::PlayedCount(), notes + 1) << "a new bubble plays a note";
    ASSERT_TRUE(bubbles->CurrentInstrData());
    EXPECT_EQ(b->Sfxs(), bubbles->CurrentInstrData()->NotesTracks);
    EXPECT_NE(bubbles->CurrentInstrData()->AssetPath().find("Kontrabas"), std::string::npos);
    // 7 less 0.85 * 0.02 of itself is 6.881. The tolerance of 0.5 also admits the full 7 and a
    // little more slowing.
    EXPECT_NEAR(b->Speed(), 7 * (1 - 0.85f * 0.02f), 0.5f) << "it drifts off at its start speed";
    EXPECT_NEAR(b->Direction().Length(), 1.0f, 1e-4);
    EXPECT_EQ(b->GetNode()->Layer(), Layers::NameToLayer("MiniGameObj"));
    // Scaled against the open panel by a random factor from 0.9 to 1.3.
    float r = b->InitialScale().x / 0.95f;
    EXPECT_GE(r, 0.9f - 1e-5f);
    EXPECT_LE(r, 1.3f + 1e-5f);
    // Both sides share one factor, so the proportions stay the same. A width of 1.14 means a
    // factor of 1.2 and requires a height of 0.9.
    EXPECT_NEAR(b->InitialScale().y, 0.75f * r, 1e-5);
}

TEST_F(BubblesGameTest, BubblesMadeDuringTheFirstOpeningPlayTheOpenersNotes) {
    // Without this precondition, data left from an earlier opening could make the checks below
    // pass.
    ASSERT_EQ(bubbles->CurrentInstrData(), nullptr) << "no instrument before the first opening";
    // Open is not used here, because it waits for the panel to grow and then clears the bubbles,
    // while this press has to fall during the growth.
    OpenWith(Musician(CharacterType::Skripka));
    Step(3);
    ASSERT_LT(game->GetNode()->LocalScale().x, 0.5f) << "still opening";
    Tap(ScreenOfWorld({0.5f, 0.5f}));
    ASSERT_EQ(Bubbles().size(), 1u);
    ASSERT_TRUE(bubbles->CurrentInstrData());
    EXPECT_NE(bubbles->CurrentInstrData()->AssetPath().find("Skripka"), std::string::npos);
    EXPECT_EQ(Bubbles()[0]->Sfxs(), bubbles->CurrentInstrData()->NotesTracks);
    // Two empty lists would also be equal, so the comparison above needs this check beside it.
    EXPECT_FALSE(Bubbles()[0]->Sfxs().empty());
}

TEST_F(BubblesGameTest, APressHitsTheFirstThreeBubblesUnderTheFingerAndMakesNone) {
    Open();
    std::vector<MiniGameBubble*> stack;
    // They are made apart and then moved together, since a second press on the same point would
    // hit the first bubble instead of making another.
    for (float x : {-3.0f, -1.0f, 1.0f, 3.0f}) stack.push_back(MakeAt({x, 0}, Vector2{0, 0}));
    // Stacked on one point; as triggers they do not push each other apart.
    for (MiniGameBubble* b : stack) {
        b->GetComponent<BoxCollider2D>()->SetTrigger(true);
        b->GetNode()->SetPosition({0, 1, b->GetNode()->Position().z});
    }
    // One frame passes between the move and the press, so that the press meets the bubbles in
    // their new place.
    Step();
    uint64_t notes = OneShotSounds::PlayedCount();
    Tap(ScreenOfWorld({0, 1}));
    int hit = 0;
    // The hits are added up over all four, because the test does not fix which bubble is left out.
    for (MiniGameBubble* b : stack) hit += b->TapCounter();
    EXPECT_EQ(hit, 3) << "one press counts a hit on each of the first three";
    EXPECT_EQ(Bubbles().size(), 4u) << "a press on bubbles makes none";
    EXPECT_EQ(OneShotSounds::PlayedCount(), notes + 3) << "each bubble hit plays a note";
}

// Over the zoomed stage with a band of seven, wherever a bubble is on the panel: a press on it counts
// a hit on it and plays its note, and makes no other bubble. The stage's spots and musicians lie
// under the panel's middle.
TEST_F(BubblesGameTest, APressOnABubbleHitsItWhateverOfTheStageLiesUnderIt) {
    PlaceBand(7);
    Open(std::nullopt);
    int points = 0, missed = 0;
    std::string where;
    for (int i = 0; i < 27; ++i) {
        for (int j = 0; j < 15; ++j) {
            // The 27 by 15 points run from -4.8 to 4.8 across and from -2.8 to 2.8 up, about 0.37
            // and 0.4 apart. The middle ones, i = 13 and j = 7, give the panel's centre.
            const Vector2 p{-4.8f + 9.6f * float(i) / 26, -2.8f + 5.6f * float(j) / 14};
            MiniGameBubble* b = MakeAt(p, Vector2{0, 0});
            if (!b) return;
            const uint64_t notes = OneShotSounds::PlayedCount();
            // Aims at where the bubble really is, not at the point that was pressed to make it.
            Tap(ScreenOf(b->GetNode()));
            ++points;
            // The press has to count one hit, leave this bubble as the only one and play one note.
            // Failing any of the three is a miss.
            if (b->TapCounter() != 1 || Bubbles().size() != 1 || OneShotSounds::PlayedCount() != notes + 1) {
                // Each miss is counted, but only the first five are written out, which keeps the
                // message short.
                if (++missed <= 5) where += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            }
            // The next point is so close that a bubble left here could take the press meant to
            // make a new one.
            ClearBubbles();
        }
    }
    EXPECT_EQ(points, 405);
    EXPECT_EQ(missed, 0) << missed << " of " << points << " presses on a bubble missed it, at" << where;
}

// A press that a control takes is not a press on the panel: no bubble, no note. The back button is
// the panel's own; the others are controls a panel may carry.
TEST_F(BubblesGameTest, APressOnAControlMakesNoBubble) {
    // The control is supplied by a function because it is needed only after the game has opened.
    // The back button's function ignores the panel and returns the button that is already there.
    struct Case {
        const char* name;
        std::function<Node*(Node* panel)> control;
    };
    const Case cases[] = {
        {"the back button", [this](Node*) { return game->BackButton()->GetNode(); }},
        {"a toggle",
         [this](Node* panel) {
             Node* n = MakeNode("Toggle", panel);
             n->AddComponent<Image>();
             n->AddComponent<Toggle>();
             return n;
         }},
        {"a scroll view",
         [this](Node* panel) {
             Node* n = MakeNode("List", panel);
             n->AddComponent<Image>();
             n->AddComponent<ScrollRect>();
             return n;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round opens the game anew, since each one ends with the game closed.
        Open(std::nullopt);
        Node* control = c.control(game->GetNode());
        // Only controls added by the test are placed here and destroyed later. The back button
        // stays where the scene has it.
        if (control != game->BackButton()->GetNode()) {
            control->SetSizeDelta({160, 160});
            control->SetAnchoredPosition({300, -200});
        }
        Step();
        const uint64_t notes = OneShotSounds::PlayedCount();
        Tap(ScreenOf(control));
        EXPECT_TRUE(Bubbles().empty()) << "the press made a bubble";
        EXPECT_EQ(OneShotSounds::PlayedCount(), notes) << "and played a note";
        if (control == game->BackButton()->GetNode()) {
            EXPECT_FALSE(game->IsActive) << "the back button still closes the game";
        } else {
            // With the control gone, the next press shows that the panel still answers, so the
            // silence before came from the control.
            Object::DestroyImmediate(control);
            Tap(ScreenOfWorld({2, -1}));
            EXPECT_EQ(Bubbles().size(), 1u) << "a press beside it makes one";
            TapBackButton();
        }
        // Gives the closing time to finish before the next round opens the game again.
        StepSeconds(1.5f);
    }
}

TEST_F(BubblesGameTest, TheThirdHitPopsTheBubbleAndLaterTapsOnItDoNothing) {
    Open();
    MiniGameBubble* b = MakeAt({0, 0}, Vector2{0, 0});
    // The Ref turns false when the node is destroyed. After that b points at nothing, so the last
    // check asks the Ref.
    Ref<Node> node(b->GetNode());
    for (int i = 1; i <= 3; ++i) {
        Tap(ScreenOf(b->GetNode()));
        EXPECT_EQ(b->TapCounter(), i);
    }
    EXPECT_TRUE(b->IsLastBreath());
    // The fourth press comes while the bubble is still shrinking, so its node exists and b can
    // still be read.
    uint64_t notes = OneShotSounds::PlayedCount();
    size_t count = Bubbles().size();
    Tap(ScreenOf(b->GetNode()));
    EXPECT_EQ(b->TapCounter(), 3);
    EXPECT_EQ(OneShotSounds::PlayedCount(), notes) << "a dying bubble is silent";
    EXPECT_EQ(Bubbles().size(), count) << "and a press on it makes no new one";
    StepSeconds(0.3f);
    EXPECT_FALSE(node) << "gone once the 0.25 s shrink is over";
}

TEST_F(BubblesGameTest, ABubbleTurnsAtTheWallAtAQuarterOfItsSpeedWithANote) {
    Open();
    MiniGameBubble* b = MakeAt({2.0f, 0}, Vector2{1, 0});
    uint64_t notes = OneShotSounds::PlayedCount();
    // The guard ends the wait after 120 frames, so a bubble that never turns fails the next check
    // instead of hanging the test.
    for (int guard = 0; b->Direction().x > 0 && guard < 120; ++guard) Step();
    ASSERT_LT(b->Direction().x, 0) << "it never met the right wall";
    EXPECT_NEAR(b->Direction().x, -1, 1e-4);
    // The bounce leaves 7 * 0.25 = 1.75. The tolerance covers the slowing within the frame that
    // has already passed.
    EXPECT_NEAR(b->Speed(), 7 * 0.25f, 0.1f);
    EXPECT_EQ(OneShotSounds::PlayedCount(), notes + 1) << "a wall bounce always plays";
    // A wall bounce counts as a hit only some of the time, so both 0 and 1 are right here.
    EXPECT_LE(b->TapCounter(), 1);
    EXPECT_LT(WorldOf(b).x, Wall("Right")->Position().x) << "kept inside";
    Step(20);
    // The velocity is read 20 frames later, to show that the body still heads away from the wall
    // and was not turned back.
    EXPECT_LT(b->GetComponent<Rigidbody2D>()->Velocity().x, 0) << "the body follows the bubble's own rule";
}

TEST_F(BubblesGameTest, AStoppedBubbleStaysUntilAnotherSendsItOffAndBothCountTheHit) {
    Open();
    MiniGameBubble* a = MakeAt({-5.0f, 0}, Vector2{1, 0});
    // The bubble slows by itself until it stops. The larger guard leaves time for that, bounces
    // included.
    for (int guard = 0; a->Speed() > 0 && guard < 400; ++guard) Step();
    ASSERT_EQ(a->Speed(), 0);
    const Vector2 rest = WorldOf(a);
    Step(30);
    EXPECT_NEAR(WorldOf(a).x, rest.x, 1e-3) << "a stopped bubble stays put";
    // Starts 3.5 units to the left of the resting bubble, at the same height and heading right, so
    // the two meet head on.
    MiniGameBubble* b = MakeAt({rest.x - 3.5f, rest.y}, Vector2{1, 0});
    for (int guard = 0; a->TapCounter() == 0 && guard < 120; ++guard) Step();
    ASSERT_EQ(a->TapCounter(), 1) << "bubble against bubble always counts";
    EXPECT_EQ(b->TapCounter(), 1);
    // The resting bubble also leaves at 1.75, although its own speed was 0, so a bounce takes a
    // quarter of the start speed and not of the current one.
    EXPECT_NEAR(a->Speed(), 7 * 0.25f, 0.1f);
    EXPECT_NEAR(a->Direction().Length(), 1, 1e-4);
    Step(10);
    EXPECT_GT(Vector2::Distance(WorldOf(a), rest), 0.1f) << "sent off";
}

// The collision rules, by contact reports as the physics delivers them, many times over.
TEST_F(BubblesGameTest, WallBouncesAlwaysPlayAndCountHalfTheTimeBubbleBouncesTheOtherWayRound) {
    Open();
    // A plain node with a bubble's name and no MiniGameBubble added to it. It is enough for the
    // collision rule to treat it as another bubble.
    Node* otherBubble = MakeNode("Bubble(Clone)");
    struct Case {
        Node* other;
        bool alwaysCounts, alwaysPlays;
    };
    for (Case c : {Case{Wall("Right"), false, true}, Case{otherBubble, true, false}}) {
        SCOPED_TRACE(c.other->Name());
        int counted = 0, played = 0;
        const int trials = 60;
        for (int i = 0; i < trials; ++i) {
            // Each trial takes a fresh bubble. On a used one, the 0.4 s pause would swallow the
            // next report, and a third hit would pop it.
            MiniGameBubble* b = MakeAt({0, 0}, Vector2{1, 0});
            Collision2D hit;
            hit.node = c.other;
            hit.normal = {-1, 0};
            uint64_t notes = OneShotSounds::PlayedCount();
            // Called directly, without the physics, so each trial has exactly one contact with a
            // known normal.
            b->OnCollisionEnter2D(hit);
            counted += b->TapCounter();
            played += int(OneShotSounds::PlayedCount() - notes);
            EXPECT_NEAR(b->Direction().x, -1, 1e-5) << "reflected on the contact normal";
            EXPECT_NEAR(b->Speed(), 7 * 0.25f, 1e-5);
            ClearBubbles();
        }
        // Half means more than 12 and fewer than 48 of 60. An even chance averages 30 with a
        // spread of about 4, so a correct rule leaves this range only very rarely.
        const bool half = [](int n, int of) { return n > of / 5 && n < of * 4 / 5; }(counted, trials);
        // A rule that always holds must give all 60 trials; the random one only has to fall within
        // the range.
        EXPECT_TRUE(c.alwaysCounts ? counted == trials : half) << counted << " of " << trials << " counted";
        const bool halfPlayed = played > trials / 5 && played < trials * 4 / 5;
        EXPECT_TRUE(c.alwaysPlays ? played == trials : halfPlayed) << played << " of " << trials << " played";
    }
    Object::DestroyImmediate(otherBubble);
}

TEST_F(BubblesGameTest, ACollisionWithinPointFourSecondsOfTheLastCountedOneIsIgnoredDirectionIncluded) {
    Open();
    MiniGameBubble* b = MakeAt({0, 0}, Vector2{1, 0});
    Node* other = MakeNode("Bubble(Clone)");
    Collision2D hit;
    hit.node = other;
    hit.normal = {-1, 0};
    b->OnCollisionEnter2D(hit);
    ASSERT_EQ(b->TapCounter(), 1);
    // This collision was counted, so it starts the 0.4 s pause that the next one falls into.
    const Vector2 dir = b->Direction();
    StepSeconds(0.3f);
    // The speed is read after the wait, because the bubble keeps slowing during those 0.3 s.
    const float speed = b->Speed();
    hit.normal = {0, 1};
    uint64_t notes = OneShotSounds::PlayedCount();
    b->OnCollisionEnter2D(hit);
    EXPECT_EQ(b->TapCounter(), 1);
    EXPECT_EQ(b->Direction(), dir);
    EXPECT_EQ(b->Speed(), speed);
    EXPECT_EQ(OneShotSounds::PlayedCount(), notes);
    // Now 0.45 s have passed since the counted collision, but only 0.15 s since the ignored one.
    // The hit below counts, so an ignored collision does not start the pause again.
    StepSeconds(0.15f);
    b->OnCollisionEnter2D(hit);
    EXPECT_EQ(b->TapCounter(), 2) << "counted again once 0.4 s have passed";
    Object::DestroyImmediate(other);
}

TEST_F(BubblesGameTest, AThirdHitFromACollisionShrinksTheBubbleWithoutAPunch) {
    Open();
    MiniGameBubble* b = MakeAt({0, 0}, Vector2{0, 0});
    // Two presses leave the bubble one hit short of popping, so that the collision below makes the
    // third.
    Tap(ScreenOf(b->GetNode()));
    Tap(ScreenOf(b->GetNode()));
    ASSERT_EQ(b->TapCounter(), 2);
    StepSeconds(0.5f);  // past the 0.2 s punches and the collision cooldown
    Node* other = MakeNode("Bubble(Clone)");
    Collision2D hit;
    hit.node = other;
    hit.normal = {1, 0};
    Ref<Node> node(b->GetNode());
    // Taken once the punches are over; a swollen scale here would make the limit below too
    // generous.
    const float start = b->GetNode()->LocalScale().x;
    b->OnCollisionEnter2D(hit);
    EXPECT_TRUE(b->IsLastBreath());
    for (int i = 0; i < 20 && node; ++i) {
        Step();
        // The bubble may be destroyed within the step, and its scale must not be read after that.
        if (!node) break;
        EXPECT_LE(node->LocalScale().x, start + 1e-5f) << "no punch swells a dying bubble";
    }
    EXPECT_FALSE(node);
    Object::DestroyImmediate(other);
}

TEST_F(BubblesGameTest, OpenersWithoutNotesMakeSilentBubblesAndTheGameStillCloses) {
    // The scene's table without the Trambon, and a first opening: there is nothing to fall back on.
    std::vector<test::FieldValue> types, datas;
    // The two lists run in parallel, so entry i of one belongs to entry i of the other. Starting
    // at 1 leaves out type 0, the Trambon.
    for (int t = 1; t < CHARACTER_TYPE_COUNT; ++t) {
        types.push_back(test::FieldValue(t));
        datas.push_back(test::FieldValue::Asset(Resources::Load<MiniGameInstrumentData>(
            "minigames/instruments/" + std::string(CharacterTypeName(CharacterType(t))) + ".instrument.json")));
    }
    // The tables are replaced before Open, because the opening is when the musician's instrument
    // is looked up.
    test::SetField(*bubbles, "_instrumentsCharacterTypes", test::FieldValue(types));
    test::SetField(*bubbles, "_instrumentsDatas", test::FieldValue(datas));
    Open(CharacterType::Trambon);
    uint64_t notes = OneShotSounds::PlayedCount();
    MiniGameBubble* b = MakeAt({0, 0}, Vector2{0, 0});
    EXPECT_TRUE(b->Sfxs().empty());
    Tap(ScreenOf(b->GetNode()));
    // The hit counts even without a sound, so a silent bubble can still be popped.
    EXPECT_EQ(b->TapCounter(), 1);
    EXPECT_EQ(OneShotSounds::PlayedCount(), notes) << "no clip, no note, no crash";
    int warnings = 0;
    for (const auto& e : log->Entries())
        if (e.level == LogLevel::Warning && e.message.find("Trambon") != std::string::npos) ++warnings;
    // Two bubbles have been made and one was pressed by now, yet the missing instrument is
    // reported only once.
    EXPECT_EQ(warnings, 1);
    TapBackButton();
    EXPECT_FALSE(game->IsActive);
    StepSeconds(0.6f);
    // Counts all children of the root, including any that Bubbles() would filter out as waiting to
    // be destroyed.
    EXPECT_EQ(bubbles->SoundsRoot()->ChildCount(), 0u) << "the bubbles go when the panel has shrunk";
    for (const auto& e : log->Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
}

TEST_F(BubblesGameTest, ABubbleWithoutASpriteSetForItsTypeTakesOneFromAnotherSet) {
    Open();
    MiniGameBubble* b = MakeAt({0, 0}, Vector2{0, 0});
    auto before = b->GetComponent<Image>()->sprite;
    // Sets up a live bubble a second time, with no sounds and a type that has no sprite set.
    b->Init({}, CharacterType(57));
    // Fatal, because the next line reads the sprite's path through this pointer.
    ASSERT_TRUE(b->GetComponent<Image>()->sprite);
    EXPECT_NE(b->GetComponent<Image>()->sprite->AssetPath().find("sprites/minigames/bubbles/"), std::string::npos);
    (void)before;
}

}  // namespace
}  // namespace bs
