/*
 * Plays the "Christmas" stage's mini game through simulated taps and back presses, and judges the
 * result by what is left in the scene: children of the drop root, sound nodes among the scene's
 * roots, the animals' sprites and scales, and the game's own counter. Each test opens the game
 * with a musician, taps, then steps simulated time up to and past a moment when something is due.
 * Tests that replace the game's sets do so before opening it. Most timings are sums of seconds and
 * frames since an earlier tap, so adding a step or a tap shifts the checks after it.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody2D.h"
#include "game/minigames/FourthMiniGame.h"
#include "game/minigames/FourthMiniGameAnimal.h"
#include "game/minigames/FourthMiniGameDropObj.h"
#include "tests/game/minigames/AnimalGameFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs {
namespace {

class RainGameTest : public test::AnimalGameFixture {
protected:
    void SetUp() override {
        LoadStage("Christmas");
        // The instance is read only after the stage is loaded. The cast yields null if another
        // kind of mini game is registered there, and the assert then ends the setup.
        game = dynamic_cast<FourthMiniGame*>(MiniGameBase::Instance);
        ASSERT_NE(game, nullptr) << "the Christmas stage holds the animal rain";
        // The tests index animals 0 to 4 without checking, so they rely on exactly five.
        ASSERT_EQ(game->Animals().size(), 5u);
    }

    FourthMiniGameAnimal* Animal(size_t i) const {
        return game->Animals()[i]->GetNode()->GetComponent<FourthMiniGameAnimal>();
    }
    size_t Drops() const { return game->DropObjectsRoot()->ChildCount(); }
    // Counts by name among the active scene's roots only; a sound node parented to an animal would
    // not be seen.
    size_t SoundObjects() const {
        size_t n = 0;
        for (auto& root : engine->Scenes().ActiveScene()->Roots())
            n += root->Name() == FourthMiniGameAnimal::SOUND_OBJECT_NAME;
        return n;
    }
    // The timing sums in this file take one tap as two frames.
    void TapAnimal(size_t i, int times = 1) {
        for (int k = 0; k < times; ++k) Tap(Animal(i)->GetNode());
    }

    FourthMiniGame* game = nullptr;
};

TEST_F(RainGameTest, TheOpenersSetDressesTheStaircase) {
    // Every fourth type's set leaves YOffset at 0 (the default base); the others give one.
    std::vector<int> types;
    // The first pass looks for a type divisible by four, the second for one that is not. The break
    // leaves only the inner loop, so each pass adds at most one type that has a musician in the
    // carousel.
    for (bool zero : {true, false})
        for (int t = 0; t < CHARACTER_TYPE_COUNT; ++t)
            if ((t % 4 == 0) == zero && CarouselMusician(t)) {
                types.push_back(t);
                break;
            }
    ASSERT_EQ(types.size(), 2u);
    for (int type : types) {
        SCOPED_TRACE(type);
        OpenGame(type);
        ASSERT_TRUE(game->HasSet());
        const FourthMiniGameSet& set = game->CurrentSet();
        EXPECT_EQ(set.YOffset == 0, type % 4 == 0);
        // A YOffset of 0 stands for the default base, so the expected height cannot be computed
        // from the set alone.
        const float base = type % 4 == 0 ? -8.690002f : set.YOffset;
        for (size_t i = 0; i < 5; ++i) {
            FourthMiniGameAnimal* a = Animal(i);
            Node* n = a->GetNode();
            EXPECT_EQ(a->GetImage()->sprite, set.SpriteOff);
            EXPECT_EQ(a->AnimSprite, set.SpriteOn);
            EXPECT_EQ(n->SizeDelta(), Vector2(float(set.SpriteOff->Width()), float(set.SpriteOff->Height())));
            // The factor falls by 0.055 per place: 1 for the first animal, 1 - 0.055 * 4 = 0.78
            // for the fifth, each times the set's ScaleFactor.
            EXPECT_NEAR(n->LocalScale().x, (1 - 0.055f * float(i)) * set.ScaleFactor, 1e-5f)
                << "shrinking along the row";
            // Steps count from one, so the first animal is already one YStepOffset away from the
            // base and the fifth is five away.
            EXPECT_NEAR(n->AnchoredPosition().y, base + float(i + 1) * set.YStepOffset, 1e-3f);
            EXPECT_EQ(a->InitialScale(), n->LocalScale());
            EXPECT_EQ(a->GetAudioSource()->Clip(), set.AudioClips[i]) << "one clip per animal";
            EXPECT_FLOAT_EQ(a->GetAudioSource()->Pitch(), 1);
        }
        PressBack();
        // Lets the closing finish before the next type opens the game.
        StepSeconds(1.5f);
    }
}

TEST_F(RainGameTest, ClipsAndPitchesFollowTheNumberOfClipsInTheSet) {
    // Every type gets a set with the given clips (the pictures of the scene's first set).
    auto clip = [](int i) {
        // 4800 mono samples at 48000 Hz make a clip of 0.1 s.
        return AudioClip::Create("c" + std::to_string(i), std::vector<float>(4800, 0.1f), 1, 48000);
    };
    // In expectedClip, -1 means no clip. With fewer clips than animals the pitch tells them apart,
    // rising by 0.4 per place from 1 to 1 + 4 * 0.4 = 2.6; with five clips each animal has its own
    // and the pitch stays 1.
    struct Case {
        int clips;
        std::vector<int> expectedClip;
        std::vector<float> expectedPitch;
    } cases[] = {
        {1, {0, 0, 0, 0, 0}, {1, 1.4f, 1.8f, 2.2f, 2.6f}},
        {5, {0, 1, 2, 3, 4}, {1, 1, 1, 1, 1}},
        {0, {-1, -1, -1, -1, -1}, {1, 1.4f, 1.8f, 2.2f, 2.6f}},  // a set without clips: silent animals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        std::vector<ClipPtr> clips;
        std::vector<test::FieldValue> clipValues;
        for (int i = 0; i < c.clips; ++i) {
            clips.push_back(clip(i));
            clipValues.push_back(test::FieldValue::Asset(clips.back()));
        }
        std::vector<test::FieldValue> sets;
        for (int t = 0; t < CHARACTER_TYPE_COUNT; ++t)
            sets.push_back(
                test::FieldValue::Record({{"YStepOffset", 40.0f}, {"AudioClips", test::FieldValue(clipValues)}}));
        test::SetField(*game, "_sets", test::FieldValue(sets));
        CharacterBase* opener = OpenGame();
        ASSERT_NE(opener, nullptr);
        for (size_t i = 0; i < 5; ++i) {
            AudioSource* audio = Animal(i)->GetAudioSource();
            // The negative mark is tested before indexing, because clips is empty in the last
            // case.
            EXPECT_EQ(audio->Clip(), c.expectedClip[i] < 0 ? nullptr : clips[size_t(c.expectedClip[i])]) << i;
            EXPECT_NEAR(audio->Pitch(), c.expectedPitch[i], 1e-5f) << i;
        }
        TapAnimal(4);
        EXPECT_EQ(Drops(), 1u) << "a tap still lets an object fall";
        // Counted straight after the tap: at pitch 2.6 the 0.1 s clip lasts only about 0.04 s, and
        // its node goes when it ends.
        EXPECT_EQ(SoundObjects(), c.clips ? 1u : 0u);
        PressBack();
        StepSeconds(1.5f);
    }
    // Five animals lack a clip and one of them is tapped, yet a single warning is expected.
    EXPECT_EQ(Warnings("has no audio clips"), 1u) << "the clipless set is named once";
}

TEST_F(RainGameTest, TapsMakeFallingObjectsAndWobbleTheAnimal) {
    OpenGame();
    FourthMiniGameAnimal* a = Animal(2);
    Node* n = a->GetNode();
    const Vector3 rest = n->LocalScale();
    const float length = float(a->GetAudioSource()->Clip()->Length());
    // Two taps and the 0.05 s margin must fit inside the clip, or the step computed below would
    // leave no time in which the wobble is still running.
    ASSERT_GT(length, 0.4f);

    TapAnimal(2);
    ASSERT_EQ(Drops(), 1u);
    Node* drop = game->DropObjectsRoot()->Child(0);
    EXPECT_EQ(drop->GetComponent<Image>()->sprite, game->CurrentSet().DropSprite);
    const Vector3 below = n->Position() - Vector3{0, 0.3f, 0};
    EXPECT_NEAR(drop->Position().x, below.x, 1e-3f);
    EXPECT_LT(drop->Position().y, below.y + 0.02f) << "it starts just below the animal";
    // The window reaches further down than up because the object has already fallen for a moment
    // by the time the tap returns.
    EXPECT_GT(drop->Position().y, below.y - 0.1f);
    EXPECT_EQ(SoundObjects(), 1u) << "the tap's sound plays on an object of its own";
    EXPECT_TRUE(a->IsWobbling());
    EXPECT_EQ(a->GetImage()->sprite, a->AnimSprite);

    TapAnimal(2);  // again while it wobbles: another object and sound, the wobble goes on
    EXPECT_EQ(Drops(), 2u);
    EXPECT_EQ(SoundObjects(), 2u) << "quick taps' sounds overlap";
    // The first tap's timer ends the wobble: its clip's length after the first tap (4 frames ago).
    StepSeconds(length - 4 * FRAME - 0.05f);
    EXPECT_TRUE(a->IsWobbling());
    // Moves from 0.05 s before the first timer's end to 0.05 s after it.
    StepSeconds(0.1f);
    EXPECT_FALSE(a->IsWobbling()) << "the second tap did not restart the timer";
    EXPECT_EQ(n->LocalScale(), rest);
    EXPECT_EQ(a->GetImage()->sprite, a->InitialSprite());

    StepSeconds(1.5f);
    const float fell = below.y - drop->Position().y;
    const float t = length + 1.5f;
    auto* body = drop->GetComponent<Rigidbody2D>();
    // Acceleration is force over mass, negated so that a downward pull is positive.
    const float pull = -drop->GetComponent<FourthMiniGameDropObj>()->GravityForce().y / body->SimulatedMass();
    // With a pull near zero, an object that hardly moved would satisfy the distance check, so that
    // is ruled out first.
    EXPECT_GT(pull, 2.0f);
    // Distance from rest is half the pull times t squared; the tolerance of 0.05 is a tenth of
    // that 0.5.
    EXPECT_NEAR(fell, 0.5f * pull * t * t, 0.05f * pull * t * t) << "pulled down by its own force alone";
    EXPECT_EQ(body->GravityScale(), 0);
    EXPECT_EQ(SoundObjects(), 0u) << "each sound object goes once its clip has played";
    EXPECT_EQ(Drops(), 2u) << "nothing removes falling objects before the game closes";
}

TEST_F(RainGameTest, TheThirtySeventhObjectStartsTheFinaleAndTheGameClosesThreeSecondsLater) {
    CharacterBase* opener = OpenGame();
    ASSERT_NE(opener, nullptr);
    Node* fx = game->GameFinishFX();
    // Stops one short of the finale, taking the animals in turn.
    for (int k = 0; k < 36; ++k) TapAnimal(size_t(k % 5));
    EXPECT_EQ(Drops(), 36u);
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), 36);
    EXPECT_FALSE(fx->ActiveSelf());

    TapAnimal(1);
    EXPECT_EQ(Drops(), 37u);
    EXPECT_TRUE(fx->ActiveInHierarchy()) << "the 37th starts the finale";
    // Up to the 36th object the counter equals the number of objects; from the finale on it is
    // compared with FINALE_COUNTER instead.
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), FourthMiniGame::FINALE_COUNTER);

    StepSeconds(1);
    const size_t soundsBefore = SoundObjects();
    TapAnimal(3);
    EXPECT_EQ(Drops(), 37u) << "no more objects after the finale";
    EXPECT_EQ(SoundObjects(), soundsBefore + 1) << "the tap still sounds";
    EXPECT_TRUE(Animal(3)->IsWobbling()) << "and wobbles the animal";

    // One second and the two frames of the last tap have passed since the finale began, so this
    // stops about 0.1 s before the closing and the next step crosses it.
    StepSeconds(3 - 1 - 2 * FRAME - 0.1f);
    EXPECT_TRUE(game->IsActive);
    StepSeconds(0.2f);
    EXPECT_FALSE(game->IsActive) << "the game closes 3 s after the 37th";
    StepSeconds(0.6f);
    EXPECT_EQ(Drops(), 0u) << "the objects go once the panel has shrunk";
    EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_FALSE(Animal(3)->IsWobbling());
    EXPECT_EQ(opener->Place(), CharacterPlace::InCarousel);

    // The next opening counts from 0 again.
    StepSeconds(1);
    OpenGame();
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), 0);
    TapAnimal(0);
    EXPECT_EQ(Drops(), 1u);
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), 1);
}

TEST_F(RainGameTest, TheBackButtonRemovesTheObjectsAndAStaleFinaleDoesNotCloseTheNextGame) {
    OpenGame();
    for (int k = 0; k < 5; ++k) TapAnimal(size_t(k));
    PressBack();
    EXPECT_EQ(Drops(), 5u) << "still there while the panel shrinks";
    StepSeconds(0.6f);
    EXPECT_EQ(Drops(), 0u);

    // A finale, then the back button before its closing is due, then a new opening.
    StepSeconds(1);
    OpenGame();
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), 0);
    for (int k = 0; k < 37; ++k) TapAnimal(size_t(k % 5));
    PressBack();
    StepSeconds(1);
    OpenGame();
    // The old finale's closing was due 3 s after its last tap. With the second stepped before
    // reopening, at least 4 s have passed here, so that moment lies inside the new opening.
    StepSeconds(3);
    EXPECT_TRUE(game->IsActive) << "the earlier finale's closing does not close this opening";
    TapAnimal(0);
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), 1);
}

TEST_F(RainGameTest, ReopeningWhileThePanelShrinksKeepsTheNewOpeningsObjects) {
    OpenGame();
    TapAnimal(0);
    TapAnimal(1);
    PressBack();
    StepSeconds(0.25f);  // the carousel is back
    CharacterBase* b = CarouselMusician();
    ASSERT_NE(b, nullptr);
    DropOnTriggeringSpot(b, 4);
    TapAnimal(2);  // 0.4 s into the first closing
    // Guards the scenario: if the panel had already shrunk to nothing, the old objects would be
    // gone and the overlap would not be tested.
    ASSERT_GT(game->GetNode()->LocalScale().x, 0) << "the first closing has not completed yet";
    // Two objects from the first opening and one from the second share the same root.
    EXPECT_EQ(Drops(), 3u);
    StepSeconds(0.6f);
    EXPECT_TRUE(game->IsActive);
    EXPECT_EQ(Drops(), 1u) << "the earlier opening's objects go, the new one's stays";
    // Would be 3 if the count carried over from the earlier opening.
    EXPECT_EQ(game->SpawnedDropObjectsCounter(), 1);
}

TEST_F(RainGameTest, ATypeWithoutASetOpensAnEmptyClosablePanel) {
    test::SetField(*game, "_sets", test::FieldValue(std::vector<test::FieldValue>{}));
    CharacterBase* c = OpenGame();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(game->IsActive);
    EXPECT_FALSE(game->HasSet());
    EXPECT_EQ(Warnings("no animal set for character type " + std::string(CharacterTypeName(c->CharacterType))), 1u);
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(Animal(i)->GetNode()->ActiveSelf()) << "no animals to tap";
    PressBack();
    StepSeconds(0.6f);
    EXPECT_FALSE(game->IsActive);
    EXPECT_EQ(c->Place(), CharacterPlace::InCarousel);
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace bs
