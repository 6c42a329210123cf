// How loud the games' tap sounds are against the band, on the rendered sound of the real stages: a
// note, a bubble, a song or a rain animal sits at or just under the full band, so that neither the
// game nor the band that comes back after it makes a child jump.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/minigames/FirstMiniGame.h"
#include "game/minigames/FourthMiniGame.h"
#include "game/minigames/MiniGameAnimal.h"
#include "game/minigames/MiniGameBubble.h"
#include "game/minigames/SecondMiniGame.h"
#include "game/minigames/ThirdMiniGame.h"
#include "tests/game/minigames/MiniGameSceneFixture.h"

namespace bs {
namespace {

double Db(double rms) { return 20 * std::log10(std::max(rms, 1e-9)); }

struct Game;

class OneShotLevelTest : public test::MiniGameSceneFixture {
protected:
    // Opens the stage's game with no band, measures its taps, then the full band.
    void Play(const Game& g);

public:
    // Records what the frames of `run` render, stereo interleaved.
    std::vector<float> Record(const std::function<void()>& run) {
        auto& a = engine->Service<AudioSystem>();
        a.StartRecordingToMemory();
        run();
        std::vector<float> rec = a.TakeRecording();
        a.StopRecording();
        return rec;
    }
    // The RMS of the loudest stretch of `seconds` (a momentary loudness, as a meter shows it).
    static double LoudestWindowRms(const std::vector<float>& rec, double seconds) {
        const size_t w = 2 * size_t(seconds * RATE);
        double best = 0, sum = 0;
        for (size_t i = 0; i < rec.size(); ++i) {
            sum += double(rec[i]) * rec[i];
            if (i >= w) sum -= double(rec[i - w]) * rec[i - w];
            if (i + 1 >= w) best = std::max(best, sum);
        }
        return std::sqrt(std::max(best, 0.0) / double(w));
    }
    static double Rms(const std::vector<float>& rec) {
        double sum = 0;
        for (float v : rec) sum += double(v) * v;
        return rec.empty() ? 0 : std::sqrt(sum / double(rec.size()));
    }
    void TapNode(const Node* n) { Tap(ScreenOf(n)); }
    void TapAt(Vector2 world) { Tap(ScreenOfWorld(world)); }
    void Back() { TapBackButton(); }
    void Frame() { Step(); }
};

// One game's taps: each returns the length of the sound it set off (0 when it set off none).
struct Game {
    const char* stage;
    int taps;
    std::function<double(OneShotLevelTest&, int)> tap;
};

const Game GAMES[] = {
    {"NewYork", 4,
     [](OneShotLevelTest& t, int) -> double {
         auto* game = dynamic_cast<FirstMiniGame*>(MiniGameBase::Instance);
         for (int guard = 0; game->IsMoving() && guard < 600; ++guard) t.Frame();  // the next note waits
         t.TapAt({3, -2});
         return 1.0;  // every note clip is a second long
     }},
    {"Lava", 4,
     [](OneShotLevelTest& t, int k) -> double {
         t.TapAt({-3.0f + 2.0f * float(k), 0.5f});
         auto* game = dynamic_cast<SecondMiniGame*>(MiniGameBase::Instance);
         std::vector<MiniGameBubble*> all;
         game->SoundsRoot()->GetComponentsInChildren<MiniGameBubble>(all);
         if (all.empty()) return 0;
         all.back()->SetDirection({0, 0});  // no bounce sets off a second note
         return all.back()->Sfxs().empty() ? 0 : 1.0;
     }},
    {"Sea", 4,
     [](OneShotLevelTest& t, int k) -> double {
         auto* game = dynamic_cast<ThirdMiniGame*>(MiniGameBase::Instance);
         std::vector<MiniGameAnimal*> animals;
         game->CurrentGroup()->GetComponentsInChildren<MiniGameAnimal>(animals);
         MiniGameAnimal* a = animals[size_t(k) % animals.size()];
         t.TapNode(a->GetNode());
         return a->GetComponent<AudioSource>()->Clip()->Length();
     }},
    {"Christmas", 5,
     [](OneShotLevelTest& t, int k) -> double {
         auto* game = dynamic_cast<FourthMiniGame*>(MiniGameBase::Instance);
         Node* animal = game->Animals()[size_t(k)]->GetNode();
         t.TapNode(animal);
         return animal->GetComponent<AudioSource>()->Clip()->Length();
     }},
};

void OneShotLevelTest::Play(const Game& g) {
    LoadStage(g.stage);
    // The taps alone: the opener is silent and no one else plays.
    OpenWith(MusicianInSight());
    StepSeconds(0.6f);
    TapAt({-5.0f, -3.0f});  // the hand guide goes (and the bubbles game makes a bubble and a note)
    StepSeconds(1.5f);
    if (auto* bubbles = dynamic_cast<SecondMiniGame*>(game))
        while (bubbles->SoundsRoot()->ChildCount()) Object::DestroyImmediate(bubbles->SoundsRoot()->Child(0));
    std::vector<double> taps;
    for (int k = 0; k < g.taps; ++k) {
        double length = 0;
        std::vector<float> rec = Record([&] {
            length = g.tap(*this, k);
            StepSeconds(float(length) + 0.3f);
        });
        ASSERT_GT(length, 0) << "tap " << k << " set off no sound";
        taps.push_back(Db(LoudestWindowRms(rec, 0.4)));
    }
    Back();
    StepSeconds(1.5f);
    // The full band: every spot but the game's, over one loop.
    PlaceBand(DragNDropSpot::Spots.size() - 1);
    const double band = Db(Rms(Record([&] { StepSeconds(8); })));
    ASSERT_GT(band, -30) << "the band is playing";
    for (size_t k = 0; k < taps.size(); ++k) {
        EXPECT_LE(taps[k], band + 0.5) << "tap " << k << " is " << taps[k] - band << " dB over the band (" << band
                                       << " dB RMS)";
        EXPECT_GE(taps[k], band - 3.0) << "tap " << k << " is " << band - taps[k] << " dB under the band (" << band
                                       << " dB RMS)";
    }
}

TEST_F(OneShotLevelTest, EveryGamesTapSoundsSitAtOrJustUnderTheFullBand) {
    for (const Game& g : GAMES) {
        SCOPED_TRACE(g.stage);
        Play(g);
    }
}

}  // namespace
}  // namespace bs
