/*
 * Checks the pictures and sounds that two animal games get from their real stage scenes. On the
 * Sea stage, each type's group is instantiated, its animals, songs and pictures are compared, and
 * the group is destroyed before the next one. On the Christmas stage, the pitch of each rain note
 * is measured from its samples: Fundamental turns a stretch of sound into hertz, and
 * CentsOffCMajor tells how far that lies from the key. A stage has to be loaded first, because the
 * game is taken from MiniGameBase::Instance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/io/Resources.h"
#include "game/minigames/FourthMiniGame.h"
#include "game/minigames/MiniGameAnimal.h"
#include "game/minigames/ThirdMiniGame.h"
#include "tests/game/minigames/AnimalGameFixture.h"

namespace bs {
namespace {

// The fundamental of a stretch of a clip, by normalised autocorrelation: the shortest lag whose
// correlation comes close to the best one (so a strong second harmonic does not read as an octave).
double Fundamental(const AudioClip& clip, double from, double to) {
    auto data = clip.Floats();
    const int ch = clip.Channels();
    const size_t a = size_t(from * clip.Frequency()),
                 b = std::min(size_t(to * clip.Frequency()), size_t(clip.Samples()));
    std::vector<double> x;
    // Samples of the channels lie interleaved, so stepping by the channel count picks out the
    // first channel.
    for (size_t i = a; i < b; ++i) x.push_back(data[i * size_t(ch)]);
    // A lag is a period in samples, so these bounds limit the pitch to about 90 to 2600 Hz. At
    // 48000 Hz the lags run from 18 to 533. Half the stretch is the upper limit, so that at least
    // half of it overlaps itself.
    const size_t minLag = size_t(clip.Frequency() / 2600),
                 maxLag = std::min(x.size() / 2, size_t(clip.Frequency() / 90));
    // Two slots beyond maxLag, because the peak test below also reads the right neighbour of the
    // last lag, r[maxLag + 1].
    std::vector<double> r(maxLag + 2, 0);
    for (size_t lag = minLag; lag <= maxLag + 1; ++lag) {
        double s = 0, e0 = 0, e1 = 0;
        for (size_t i = 0; i + lag < x.size(); ++i) {
            s += x[i] * x[i + lag];
            e0 += x[i] * x[i];
            e1 += x[i + lag] * x[i + lag];
        }
        // Dividing by the energy of both overlapping parts keeps the value between -1 and 1, so
        // long lags, which add up fewer products, compare fairly with short ones. A silent part
        // gives 0 instead of a division by zero.
        r[lag] = e0 > 0 && e1 > 0 ? s / std::sqrt(e0 * e1) : 0;
    }
    double best = 0;
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag) best = std::max(best, r[lag]);
    for (size_t lag = minLag + 1; lag <= maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            // Fits a parabola through the peak and its neighbours to place the top between whole
            // lags. Values of 0.90, 1.00 and 0.94 around lag 100 give -0.04 / -0.32 = 0.125, a lag
            // of 100.125. Three equal values give 0 / 0, and the shift is then dropped.
            double d = (r[lag - 1] - r[lag + 1]) / (2 * (r[lag - 1] - 2 * r[lag] + r[lag + 1]));
            return clip.Frequency() / (double(lag) + (std::isfinite(d) ? d : 0));
        }
    // No lag qualified, as when the stretch is too short to hold the smallest one. No real pitch
    // is 0, so it can be told apart.
    return 0;
}

// Cents from the nearest note of C major.
double CentsOffCMajor(double hz) {
    // Converts to MIDI note numbers, where A at 440 Hz is 69 and a semitone is 1. For example, 450
    // Hz gives 69.39, which is 39 cents off. A pitch of 0 ends up at 1e9 and fails any sensible
    // limit.
    const double midi = 69 + 12 * std::log2(hz / 440);
    double bestOff = 1e9;
    for (int note = 24; note < 120; ++note) {
        const int pc = note % 12;
        // These five pitch classes are the black keys, which C major does not use.
        if (pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10) continue;
        bestOff = std::min(bestOff, std::fabs(midi - note) * 100);
    }
    return bestOff;
}

class AnimalGameContentTest : public test::AnimalGameFixture {};

TEST_F(AnimalGameContentTest, EveryTypeHasItsOwnChoirAndEveryAnimalItsOwnSong) {
    LoadStage("Sea");
    auto* game = dynamic_cast<ThirdMiniGame*>(MiniGameBase::Instance);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->AnimalGroups().size(), size_t(CHARACTER_TYPE_COUNT));
    // Each group is stored as its set of animal names, so two types with the same animals fall
    // together and the count at the end comes out too small.
    std::set<std::set<std::string>> groups;
    for (int t = 0; t < CHARACTER_TYPE_COUNT; ++t) {
        SCOPED_TRACE(CharacterTypeName(CharacterType(t)));
        Node* group = Resources::Instantiate(game->AnimalGroups()[size_t(t)], game->AnimalsRoot());
        ASSERT_NE(group, nullptr);
        std::vector<MiniGameAnimal*> animals;
        group->GetComponentsInChildren<MiniGameAnimal>(animals);
        EXPECT_GE(animals.size(), 3u);
        std::set<std::string> names;
        std::set<const AudioClip*> songs;
        for (auto* a : animals) {
            names.insert(a->GetNode()->Name());
            const ClipPtr& song = a->GetComponent<AudioSource>()->Clip();
            ASSERT_TRUE(song);
            // Songs are compared by clip pointer, so two animals sharing one clip are found out.
            songs.insert(song.get());
            EXPECT_GT(song->Length(), 1.5);
            EXPECT_LT(song->Length(), 6.0) << "a short song";
            EXPECT_NE(a->On(), a->Off()) << "two pictures to flip between";
        }
        EXPECT_EQ(names.size(), animals.size()) << "no animal twice in a group";
        EXPECT_EQ(songs.size(), animals.size()) << "each animal sings its own song";
        groups.insert(names);
        Object::DestroyImmediate(group);
    }
    EXPECT_EQ(groups.size(), size_t(CHARACTER_TYPE_COUNT)) << "no two types share a group";
}

TEST_F(AnimalGameContentTest, RainNotesClimbTheRowInTheBandsKey) {
    LoadStage("Christmas");
    auto* game = dynamic_cast<FourthMiniGame*>(MiniGameBase::Instance);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->Sets().size(), size_t(CHARACTER_TYPE_COUNT));
    const int steps[] = {0, 4, 7, 9, 12};  // C E G A C'
    std::set<const Sprite*> animalsSeen;
    for (size_t t = 0; t < game->Sets().size(); ++t) {
        const FourthMiniGameSet& set = game->Sets()[t];
        SCOPED_TRACE(CharacterTypeName(CharacterType(int(t))));
        ASSERT_EQ(set.AudioClips.size(), game->Animals().size());
        // Types may show the same animal. Its pitches are measured only the first time, while the
        // clip count above is checked for each type.
        if (!animalsSeen.insert(set.SpriteOff.get()).second) continue;  // each animal's voice once
        // The stretch lasts 45 ms, about four periods of the lowest pitch Fundamental looks for.
        // The first clip gives the base for the row's steps.
        const double base = Fundamental(*set.AudioClips[0], 0.09, 0.135);
        ASSERT_GT(base, 0);
        for (size_t i = 0; i < set.AudioClips.size(); ++i) {
            const double hz = Fundamental(*set.AudioClips[i], 0.09, 0.135);
            EXPECT_LT(CentsOffCMajor(hz), 35) << "clip " << i << " at " << hz << " Hz";
            // A frequency ratio of 1.25 gives 386 cents against the expected 400 and passes. The
            // tolerance of 35 is less than half a semitone, so a neighbouring note fails.
            EXPECT_NEAR(1200 * std::log2(hz / base), 100.0 * steps[i], 35) << "clip " << i;
        }
    }
    EXPECT_GE(animalsSeen.size(), 8u) << "the rain shows most of the animals across the types";
}

}  // namespace
}  // namespace bs
