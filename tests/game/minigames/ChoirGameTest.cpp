/*
 * Plays the Sea stage's animal game through drops, taps and the back button, then checks which
 * animals sing, what they show and which group hangs under the panel. Each test opens the game
 * with a musician, advances time frame by frame and compares the state with resting values taken
 * beforehand. The helpers walk the live node tree at every call, so they describe the group
 * present at that moment. Animal pointers kept by a test are usable only until closing removes
 * their group.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/minigames/MiniGameAnimal.h"
#include "game/minigames/ThirdMiniGame.h"
#include "tests/game/minigames/AnimalGameFixture.h"
#include "tests/support/FieldSetter.h"

namespace bs {
namespace {

class ChoirGameTest : public test::AnimalGameFixture {
protected:
    void SetUp() override {
        LoadStage("Sea");
        game = dynamic_cast<ThirdMiniGame*>(MiniGameBase::Instance);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use game without
        // checking it again.
        ASSERT_NE(game, nullptr) << "the Sea stage holds the animal choir";
    }

    // Gives an empty list when there is no root or no group under it, which is also the state
    // after a closing has completed.
    std::vector<MiniGameAnimal*> Animals() const {
        std::vector<MiniGameAnimal*> out;
        if (game->AnimalsRoot()) game->AnimalsRoot()->GetComponentsInChildren<MiniGameAnimal>(out);
        return out;
    }
    // A set makes group comparisons independent of child order. Equal names collapse into one
    // entry, so a size of 4 also shows that the four names differ.
    std::set<std::string> AnimalNames() const {
        std::set<std::string> names;
        for (auto* a : Animals()) names.insert(a->GetNode()->Name());
        return names;
    }
    std::vector<MiniGameAnimal*> Singing() const {
        std::vector<MiniGameAnimal*> out;
        for (auto* a : Animals())
            if (a->IsSinging()) out.push_back(a);
        return out;
    }
    static const Sprite* Picture(const MiniGameAnimal* a) { return a->GetComponent<Image>()->sprite.get(); }
    // Rest means three things at once: silent, the very same sprite object as On(), and exactly
    // the given scale. The scale has no tolerance, so a wobble that stops without restoring it
    // fails.
    static bool AtRest(const MiniGameAnimal* a, Vector3 scale) {
        return !a->IsSinging() && Picture(a) == a->On().get() && a->GetNode()->LocalScale() == scale;
    }
    // The largest scale factor an animal reaches over the next `seconds`, against its resting scale.
    float PeakWobble(const MiniGameAnimal* a, Vector3 rest, float seconds) {
        // Starting at 1 means an animal that only shrinks reports 1. Measuring steps the game, so
        // the caller's clock moves on by about `seconds`; rest.x must not be zero.
        float peak = 1;
        for (float t = 0; t < seconds; t += FRAME) {
            Step();
            peak = std::max(peak, a->GetNode()->LocalScale().x / rest.x);
        }
        return peak;
    }

    ThirdMiniGame* game = nullptr;
};

TEST_F(ChoirGameTest, OneSingerAtATimeAndATapOnTheSingerSilencesIt) {
    CharacterBase* opener = OpenGame();
    ASSERT_NE(opener, nullptr);
    auto animals = Animals();
    ASSERT_EQ(animals.size(), 4u) << "the opener's group is on the panel";
    EXPECT_EQ(game->CurrentGroup()->Parent(), game->AnimalsRoot());
    EXPECT_EQ(game->CurrentGroup()->LocalPosition(), Vector3(0, 0, 0));
    // Parallel to animals: rest[i] is the scale of animals[i], taken before any tap so that no
    // wobble is included.
    std::vector<Vector3> rest;
    for (auto* a : animals) {
        rest.push_back(a->GetNode()->LocalScale());
        EXPECT_TRUE(AtRest(a, rest.back())) << a->GetNode()->Name() << " waits silent, showing its resting picture";
    }

    MiniGameAnimal* first = animals[0];
    Tap(first->GetNode());
    ASSERT_EQ(Singing(), std::vector<MiniGameAnimal*>{first});
    EXPECT_EQ(Picture(first), first->Off().get()) << "singing starts on the open-mouthed picture";
    EXPECT_GT(PeakWobble(first, rest[0], 0.3f), 1.03f) << "it wobbles while it sings";
    // Together with the 0.3 s spent measuring the wobble this is about 0.55 s into the song, just
    // past the first flip at 0.5 s. The next 0.5 s leads to about 1.05 s, just past the second.
    StepSeconds(0.25f);
    EXPECT_EQ(Picture(first), first->On().get()) << "the picture flips every half second";
    StepSeconds(0.5f);
    EXPECT_EQ(Picture(first), first->Off().get());

    // Another animal: the first falls silent and rests, the second sings from the start of its song.
    MiniGameAnimal* second = animals[2];
    Tap(second->GetNode());
    EXPECT_EQ(Singing(), std::vector<MiniGameAnimal*>{second});
    EXPECT_TRUE(AtRest(first, rest[0]));
    EXPECT_LT(second->GetComponent<AudioSource>()->Time(), 0.1);

    // A tap on the singer silences it and starts nothing else.
    Tap(second->GetNode());
    EXPECT_TRUE(Singing().empty());
    EXPECT_TRUE(AtRest(second, rest[2]));
    // Leaves time for an end of song left over from either silenced animal to arrive and disturb
    // the resting state.
    StepSeconds(5);
    for (size_t i = 0; i < animals.size(); ++i) EXPECT_TRUE(AtRest(animals[i], rest[i])) << "no stale end of song";
    EXPECT_EQ(Errors(), 0u);
}

// Taps a child makes, each some time after the one before; the song the last tap starts must be heard
// to its end: no earlier song's end cuts it short.
TEST_F(ChoirGameTest, TheSongTheLastTapStartsPlaysToItsEnd) {
    struct Tapped {
        size_t animal;
        float after;  // seconds after the tap before
    };
    // In the first case A is tapped at 0 s and again at 1.5 s. With a 3 s clip, the first song's
    // end would fall at 3 s, halfway through the second song, which should run until 4.5 s.
    const std::vector<std::vector<Tapped>> cases = {
        {{0, 0}, {1, 0.5f}, {0, 1.0f}},             // A, B, then A again: A's first end is still due
        {{0, 0}, {0, 0.5f}, {0, 1.0f}},             // A silenced by a tap on itself, then again
        {{2, 0}, {3, 0.3f}, {1, 0.3f}, {2, 0.8f}},  // round the group and back
    };
    OpenGame();
    auto animals = Animals();
    ASSERT_EQ(animals.size(), 4u);
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        for (const Tapped& t : cases[c]) {
            StepSeconds(t.after);
            Tap(animals[t.animal]->GetNode());
        }
        MiniGameAnimal* last = animals[cases[c].back().animal];
        ASSERT_EQ(Singing(), std::vector<MiniGameAnimal*>{last});
        const float length = float(last->GetComponent<AudioSource>()->Clip()->Length());
        // Its end falls one frame after the tap's release frame.
        float sung = 0;
        // The extra second bounds the wait: a song that never ends leaves the loop about 1 s over
        // its length and fails the check below instead of hanging the test.
        while (last->IsSinging() && sung < length + 1) {
            Step();
            sung += FRAME;
        }
        EXPECT_NEAR(sung, length, 0.1f) << "the song stopped " << length - sung << " s before its end";
        // The next case must begin in silence. The second case starts with the animal that ended
        // the first, and a tap on it while singing would silence it.
        StepSeconds(0.5f);
    }
}

TEST_F(ChoirGameTest, ASongEndsByItselfAndIsHeardOverTheQuietBand) {
    OpenGame();
    auto animals = Animals();
    ASSERT_FALSE(animals.empty());
    MiniGameAnimal* singer = animals[1];
    Vector3 rest = singer->GetNode()->LocalScale();
    const double length = singer->GetComponent<AudioSource>()->Clip()->Length();
    ASSERT_GT(length, 1.5) << "a short song, not a blip";
    ASSERT_LT(length, 6.0);

    auto& audio = Engine::Current().Service<AudioSystem>();
    audio.StartRecordingToMemory();
    // Records half a second of the band alone before the tap, as the reference for the loudness
    // comparison.
    StepSeconds(0.5f);
    Tap(singer->GetNode());
    // Stops about 0.2 s before the clip's end, where it must still sing; the following 0.3 s goes
    // about 0.1 s past the end.
    StepSeconds(float(length) - 0.2f);
    EXPECT_TRUE(singer->IsSinging());
    StepSeconds(0.3f);
    EXPECT_TRUE(AtRest(singer, rest)) << "back to rest when its clip has played";
    std::vector<float> rec = audio.TakeRecording();
    // Root mean square of the recording between two times in seconds. Samples are interleaved
    // stereo at 48000 frames per second, so 0.45 s becomes index 43200. The end is clamped to the
    // recording, and an empty range gives 0.
    auto rms = [&](double from, double to) {
        double sum = 0;
        size_t a = size_t(from * 48000) * 2, b = std::min(rec.size(), size_t(to * 48000) * 2);
        for (size_t i = a; i < b; ++i) sum += double(rec[i]) * rec[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    };
    // The song starts at about 0.5 s. For a 2 s clip the window is 0.6 to 2.2 s, which keeps clear
    // of both the start and the end near 2.5 s.
    EXPECT_GT(rms(0.6, 0.6 + length * 0.8), 4 * rms(0, 0.45)) << "the song stands out over the ducked band";
}

TEST_F(ChoirGameTest, EachOpeningLoadsTheOpenersGroupAnew) {
    // Two musicians of different types, both in sight at the start.
    CharacterBase* a = CarouselMusician();
    ASSERT_NE(a, nullptr);
    const int typeA = int(a->CharacterType);
    OpenGame(typeA);
    const std::set<std::string> groupA = AnimalNames();
    // Keeps the id and not the pointer: this node is gone before the comparison, and a later copy
    // could be allocated at the same address.
    const uint64_t firstCopy = game->CurrentGroup()->InstanceId();
    ASSERT_EQ(groupA.size(), 4u);
    // Leaves an animal singing on purpose, so that the closing is tried in the middle of a song.
    Tap(Animals()[0]->GetNode());

    PressBack();
    EXPECT_FALSE(game->IsActive);
    EXPECT_EQ(Animals()[0]->IsSinging(), true) << "the song goes on while the panel shrinks";
    StepSeconds(0.6f);
    EXPECT_EQ(game->AnimalsRoot()->ChildCount(), 0u) << "the group is removed once the panel has shrunk";
    EXPECT_EQ(a->Place(), CharacterPlace::InCarousel);

    StepSeconds(1);
    CharacterBase* b = nullptr;
    // Takes the first other type that has a musician available; a null result moves the search on
    // to the next type.
    for (int t = 0; t < CHARACTER_TYPE_COUNT && !b; ++t)
        if (t != typeA) b = CarouselMusician(t);
    ASSERT_NE(b, nullptr);
    OpenGame(int(b->CharacterType));
    EXPECT_NE(AnimalNames(), groupA) << "another musician brings another group";
    EXPECT_EQ(game->AnimalsRoot()->ChildCount(), 1u);
    PressBack();
    StepSeconds(1.5f);

    OpenGame(typeA);
    EXPECT_EQ(AnimalNames(), groupA) << "the same musician brings the same group";
    EXPECT_NE(game->CurrentGroup()->InstanceId(), firstCopy) << "as a fresh copy";
    EXPECT_TRUE(Singing().empty()) << "all at rest";
}

TEST_F(ChoirGameTest, ReopeningWhileThePanelShrinksKeepsTheNewGroup) {
    CharacterBase* a = OpenGame();
    ASSERT_NE(a, nullptr);
    PressBack();
    // Drags are accepted again while the panel shrinks: once the carousel is back (0.25 s), a quick
    // drag lands 0.4 s into the closing.
    StepSeconds(0.25f);
    CharacterBase* b = CarouselMusician();
    ASSERT_NE(b, nullptr);
    DropOnTriggeringSpot(b, 4);
    EXPECT_TRUE(game->IsActive);
    EXPECT_GT(game->GetNode()->LocalScale().x, 0) << "the first closing has not completed yet";
    Node* newGroup = game->CurrentGroup();
    ASSERT_NE(newGroup, nullptr);
    // Counted from the press, the drop comes at about 0.4 s and the first closing ends at 0.5 s,
    // when the new group is already current. That end must remove the old group only, leaving one
    // child.
    StepSeconds(1);  // the first closing completes, then the second opening
    EXPECT_TRUE(game->IsActive);
    EXPECT_EQ(game->CurrentGroup(), newGroup) << "the closing of the first opening leaves the second's group";
    EXPECT_EQ(game->AnimalsRoot()->ChildCount(), 1u);
    EXPECT_EQ(Animals().size(), 4u);
}

TEST_F(ChoirGameTest, ATypeWithoutAGroupOpensAnEmptyClosablePanel) {
    // Groups for the first three types only.
    test::SetField(*game, "_animals",
                   test::FieldValue(std::vector<test::FieldValue>{"templates/choir/Trambon.json",
                                                                  "templates/choir/Elektrogitara.json",
                                                                  "templates/choir/GreenShaiker.json"}));
    CharacterBase* c = nullptr;
    // The list is indexed by character type, so its three entries serve types 0 to 2 and the
    // search starts at 3, the first type without one.
    for (int t = 3; t < CHARACTER_TYPE_COUNT && !c; ++t) c = CarouselMusician(t);
    ASSERT_NE(c, nullptr);
    const std::string name(CharacterTypeName(c->CharacterType));
    OpenGame(int(c->CharacterType));
    EXPECT_TRUE(game->IsActive);
    EXPECT_EQ(game->AnimalsRoot()->ChildCount(), 0u);
    // Exactly one warning naming the type is expected, and no error: a missing group leaves the
    // panel empty but still able to open, close and send the musician back.
    EXPECT_EQ(Warnings("no animal group for character type " + name), 1u);
    PressBack();
    StepSeconds(0.6f);
    EXPECT_FALSE(game->IsActive);
    EXPECT_EQ(c->Place(), CharacterPlace::InCarousel);
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace bs
