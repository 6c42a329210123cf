// Opening and closing a stage's mini-game, as a child does it: drag a musician onto the marked spot,
// play, press the back button. Run on every stage that has a game.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/minigames/MiniGameSceneFixture.h"

namespace bs {
namespace {

// How well window b (scaled) explains window a, both stereo interleaved: the least-squares gain and
// the share of a's energy left over. A leftover near 0 means a == gain * b sample for sample.
struct Fit {
    double gain, leftover;
};
Fit FitWindow(const std::vector<float>& rec, int64_t a, int64_t b, int64_t frames) {
    double ab = 0, bb = 0, aa = 0;
    for (int64_t i = 0; i < 2 * frames; ++i) {
        double x = rec[size_t(2 * a + i)], y = rec[size_t(2 * b + i)];
        ab += x * y;
        bb += y * y;
        aa += x * x;
    }
    double gain = bb > 0 ? ab / bb : 0;
    double rest = 0;
    for (int64_t i = 0; i < 2 * frames; ++i) {
        double d = rec[size_t(2 * a + i)] - gain * rec[size_t(2 * b + i)];
        rest += d * d;
    }
    return {gain, aa > 0 ? rest / aa : 1};
}

bool SameScale(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

class MiniGameFrameworkTest : public test::MiniGameSceneFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void StepUntilRecorded(double seconds) {
        while (double(RecordedFrames()) / RATE < seconds) Step();
    }
    int64_t Now() const { return RecordedFrames(); }
};

TEST_P(MiniGameFrameworkTest, BandPlaysAtOneTwentiethWhileOpenAndComesBackInStep) {
    LoadStage(GetParam(), true);
    CharacterBase* kept = Musician(CharacterType::Kontrabas);
    CharacterBase* opener = Musician(CharacterType::Trambon);
    DragNDropSpot* plain = PlainSpot(3);
    DragOnto(kept, plain);
    StepSeconds(0.5f);
    const float keptVolume = kept->GetAudioSource()->Volume();
    ASSERT_GT(keptVolume, 0.1f);

    // One loop later the same part of the song comes round: open the game then.
    StepUntilRecorded(10.5);
    const int64_t dragStart = Now();
    const unsigned openerVolumes = opener->VolumeCommands(), keptVolumes = kept->VolumeCommands();
    OpenWith(opener);
    // The press lifts the opener to its tap volume, the drop sets it once and the opening mutes it once
    // (it was ducked a second time with the band); the band is ducked once.
    EXPECT_EQ(opener->VolumeCommands() - openerVolumes, 3u);
    EXPECT_EQ(kept->VolumeCommands() - keptVolumes, 1u);
    StepSeconds(0.8f);
    EXPECT_TRUE(EverySpotColliderIsTrigger(true));
    EXPECT_TRUE(opener->GetAudioSource()->Mute()) << "the opener is silent";
    EXPECT_FLOAT_EQ(kept->GetAudioSource()->Volume(), MiniGameBase::BAND_VOLUME);
    const int64_t openWindow = Now();
    StepSeconds(1.0f);
    TapBackButton();
    EXPECT_FALSE(game->IsActive);
    const int64_t closedAt = Now();
    StepSeconds(1.2f);
    const int64_t closedWindow = Now();
    StepSeconds(1.0f);
    std::vector<float> rec = audio->TakeRecording();
    const int64_t window = RATE * 9 / 10;
    ASSERT_GE(int64_t(rec.size() / 2), closedWindow + window);
    ASSERT_GT(openWindow - LOOP_FRAMES, 0);

    // While open: the kept musician at 0.05 of its volume, sample for sample, and nothing of the opener.
    Fit open = FitWindow(rec, openWindow, openWindow - LOOP_FRAMES, window);
    EXPECT_NEAR(open.gain, MiniGameBase::BAND_VOLUME / keptVolume, 0.02 * MiniGameBase::BAND_VOLUME / keptVolume);
    EXPECT_LT(open.leftover, 0.01) << "something besides the kept musician is heard while the game is open";

    // Closed: the kept musician as loud as before and on the scene-start grid, the opener silent in the
    // carousel. A one-sample shift would leave far more than this over.
    ASSERT_LT(closedWindow + window - LOOP_FRAMES, dragStart);
    Fit closed = FitWindow(rec, closedWindow, closedWindow - LOOP_FRAMES, window);
    EXPECT_NEAR(closed.gain, 1.0, 0.005);
    EXPECT_LT(closed.leftover, 1e-4);
    for (int lag : {-2, -1, 1, 2})
        EXPECT_GT(FitWindow(rec, closedWindow, closedWindow - LOOP_FRAMES + lag, window).leftover, 10 * closed.leftover)
            << "the band is as close " << lag << " samples off the grid";
    EXPECT_GT(closedWindow, closedAt);

    EXPECT_EQ(opener->Place(), CharacterPlace::InCarousel);
    EXPECT_TRUE(opener->GetNode()->IsChildOf(CharactersCarousel::Instance->GetNode()))
        << "the opener is back in the row";
    EXPECT_EQ(gameSpot->Character(), nullptr);
    EXPECT_FALSE(opener->GetAudioSource()->Mute());
    EXPECT_FLOAT_EQ(opener->GetAudioSource()->Volume(), 0);
    EXPECT_FLOAT_EQ(kept->GetAudioSource()->Volume(), keptVolume);
    EXPECT_TRUE(EverySpotColliderIsTrigger(false)) << "every spot collider is solid again";
    EXPECT_TRUE(SameScale(game->GetNode()->LocalScale(), {0, 0, 1}));
}

TEST_P(MiniGameFrameworkTest, DragsRefusedFromTheFirstFrameOfOpeningAndAcceptedFromTheFirstOfClosing) {
    LoadStage(GetParam());
    CharacterBase* kept = Musician(CharacterType::Kontrabas);
    DragOnto(kept, PlainSpot(0));
    StepSeconds(0.5f);
    OpenWith(Musician(CharacterType::Trambon));
    PointerDown(ScreenOf(kept->GetNode()));
    Step();
    EXPECT_EQ(DragNDropController::Instance->PotentialDrag(), nullptr) << "a press while the game opens is the game's";
    PointerUp();
    Step();
    StepSeconds(0.6f);
    TapBackButton();
    ASSERT_FALSE(game->IsActive);
    // The panel is still shrinking.
    EXPECT_GT(game->GetNode()->LocalScale().x, 0.5f);
    PointerDown(ScreenOf(kept->GetNode()));
    Step();
    EXPECT_EQ(DragNDropController::Instance->PotentialDrag(), kept);
    PointerUp();
    Step();
}

TEST_P(MiniGameFrameworkTest, BackButtonDuringTheOpeningClosesAtOnceAndBothEndsStillRunInTheirOrder) {
    LoadStage(GetParam());
    CharacterBase* opener = Musician(CharacterType::Trambon);
    OpenWith(opener);
    const double opened = engine->GetTime().time;
    StepSeconds(0.2f);
    // The growing button moves under a finger between press and release, so it is clicked as a
    // button is: the same checks as a pointer click.
    game->BackButton()->Press();
    const double closed = engine->GetTime().time;
    EXPECT_FALSE(game->IsActive);
    EXPECT_EQ(opener->Place(), CharacterPlace::InCarousel) << "closing sends the opener back at once";
    EXPECT_TRUE(EverySpotColliderIsTrigger(false));
    EXPECT_EQ(game->Spot(), nullptr);

    // The opening's end (the hand guide starts pulsing) comes 0.5 s after the drop, the closing's end
    // (the pulse is stopped) 0.5 s after the press, in that order, and the panel ends closed.
    double pulseStarted = -1, pulseStopped = -1;
    while (engine->GetTime().time < closed + 0.8) {
        Step();
        bool pulsing = game->HandGuideTween().IsActive();
        if (pulsing && pulseStarted < 0) pulseStarted = engine->GetTime().time;
        if (!pulsing && pulseStarted >= 0 && pulseStopped < 0) pulseStopped = engine->GetTime().time;
    }
    EXPECT_NEAR(pulseStarted - opened, MiniGameBase::MiniGameActivationDuration, 2.5 / 60);
    EXPECT_NEAR(pulseStopped - closed, MiniGameBase::MiniGameActivationDuration, 2.5 / 60);
    EXPECT_LT(pulseStarted, pulseStopped);
    EXPECT_TRUE(SameScale(game->GetNode()->LocalScale(), {0, 0, 1}));
    EXPECT_TRUE(game->HandGuide()->GetNode()->ActiveSelf()) << "the press came before the pulse: the guide stays";
    for (const auto& entry : log->Entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
}

TEST_P(MiniGameFrameworkTest, HandGuidePulsesAfterTheFirstOpeningUntilThePressThatDismissesIt) {
    LoadStage(GetParam());
    Node* hand = game->HandGuide()->GetNode();
    const Vector3 authored = hand->LocalScale();
    OpenWith(Musician(CharacterType::Trambon));
    StepSeconds(0.6f);
    ASSERT_TRUE(game->HandGuideTween().IsActive());
    Tap(ScreenOfWorld({5.5f, -3.5f}));  // anywhere on the panel
    EXPECT_FALSE(game->HandGuideTween().IsActive());
    StepSeconds(0.3f);
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_TRUE(SameScale(hand->LocalScale(), {0, 0, 0}));
    EXPECT_GT(authored.x, 0.5f);

    // A second opening builds its pulse on the zero scale: the guide stays hidden.
    TapBackButton();
    StepSeconds(0.7f);
    OpenWith(Musician(CharacterType::Kontrabas));
    StepSeconds(0.7f);
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_TRUE(SameScale(hand->LocalScale(), {0, 0, 0}));
}

TEST_P(MiniGameFrameworkTest, TheClosedPanelTakesNoTouches) {
    LoadStage(GetParam());
    CharacterBase* kept = Musician(CharacterType::Kontrabas);
    DragOnto(kept, PlainSpot(0));
    StepSeconds(0.5f);
    const float volume = kept->GetAudioSource()->Volume();
    // Where the zero-scale panel, its back button and its hand guide all collapse to.
    Tap(ScreenOf(game->BackButton()->GetNode()));
    Tap(ScreenOf(game->GetNode()));
    StepSeconds(0.6f);
    EXPECT_FALSE(game->IsActive);
    EXPECT_FLOAT_EQ(kept->GetAudioSource()->Volume(), volume) << "a closing ran on a closed game";
    EXPECT_TRUE(SameScale(game->GetNode()->LocalScale(), {0, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(Stages, MiniGameFrameworkTest, ::testing::Values("NewYork", "Lava"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace bs
