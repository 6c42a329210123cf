#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/PanLaw.h"
#include "tests/game/stage/StageFixture.h"

namespace bs {
namespace {

// Every loop carries one click at its first frame. The loop length is a prime number of frames, so
// a loop (re)started at any frame boundary (800 samples at 60 fps) would click off the grid.
constexpr int LOOP_FRAMES = 12347;
constexpr int RATE = 48000;
constexpr float CLICKS[] = {0.3f, 0.5f, 0.7f, 0.9f};

ClipPtr ClickLoop(int index) {
    std::vector<float> samples(LOOP_FRAMES, 0.0f);
    samples[0] = CLICKS[index];
    return AudioClip::Create("click" + std::to_string(index), std::move(samples), 1, RATE);
}

class BandInStepTest : public test::StageFixture {
protected:
    void SetUp() override {
        Options o;
        o.characters = 4;
        o.loop = ClickLoop;
        o.stepAfterBuild = false;
        BuildStage(o);
        audio = &Engine::Current().Service<AudioSystem>();
        audio->StartRecordingToMemory();
        Step();  // the scene's first frame: every loop starts on the first recorded sample
    }
    int64_t RecordedFrames() const { return int64_t(audio->Recording().size() / 2); }
    double Seconds() const { return double(RecordedFrames()) / RATE; }
    void StepUntil(double seconds) {
        while (Seconds() < seconds) Step();
    }
    // A real drag from the carousel or a spot onto a spot; the frames in which the character's sound
    // changed (from the press to the drop).
    struct Span {
        int64_t from, to;
    };
    Span DragOnto(CharacterBase* c, size_t spot) {
        int64_t from = RecordedFrames();
        if (c->CurrentSpot) {
            PickUpFromSpot(c);
        } else {
            Lift(c);
        }
        EXPECT_EQ(Dragged(), c);
        MoveAndRelease(ScreenOf(spots[spot]->GetNode()));
        EXPECT_EQ(spots[spot]->Character(), c);
        return {from, RecordedFrames()};
    }
    AudioSystem* audio = nullptr;
};

TEST_F(BandInStepTest, CharactersPlacedAtDifferentMomentsClickOnTheSameGrid) {
    // The drags take 13 frames; they end near 0.3 s, 1.7 s and 2.6 s.
    CharacterBase* a = characters[0];
    CharacterBase* b = characters[1];
    StepUntil(0.3 - 13.0 / 60);
    Span placeA = DragOnto(a, 0);  // channel 0: pan -0.9, mostly left
    StepUntil(1.7 - 13.0 / 60);
    Span placeB = DragOnto(b, 1);  // channel 1: pan 0.9, mostly right
    StepUntil(2.6 - 13.0 / 60);
    Span moveA = DragOnto(a, 3);  // channel 3: centred
    StepUntil(3.5);
    std::vector<float> rec = audio->TakeRecording();
    const int64_t frames = int64_t(rec.size() / 2);
    ASSERT_GT(frames, 3 * RATE);

    // Every sound in the mix is a click on the grid that started with the scene.
    int64_t offGrid = 0, firstOffGrid = -1;
    for (int64_t i = 0; i < frames; ++i) {
        bool loud = std::fabs(rec[size_t(2 * i)]) > 1e-4f || std::fabs(rec[size_t(2 * i + 1)]) > 1e-4f;
        if (loud && i % LOOP_FRAMES != 0) {
            if (firstOffGrid < 0) firstOffGrid = i;
            ++offGrid;
        }
    }
    EXPECT_EQ(offGrid, 0) << "first sound off the grid at frame " << firstOffGrid;

    // And each click carries exactly the placed characters, panned by their spots.
    const int ramp = Engine::Current().Service<AudioSystem>().GetMixer().RampFrames();
    auto settled = [ramp](int64_t at, Span s) { return at < s.from || at > s.to + ramp; };
    PanGains left = MonoPanGains(-0.9f), right = MonoPanGains(0.9f), centre = MonoPanGains(0);
    int checked = 0;
    for (int64_t at = 0; at < frames; at += LOOP_FRAMES) {
        if (!settled(at, placeA) || !settled(at, placeB) || !settled(at, moveA)) continue;
        float l = 0, r = 0;
        if (at > placeA.to && at < moveA.from) {
            l += CLICKS[0] * left.left;
            r += CLICKS[0] * left.right;
        }
        if (at > moveA.to) {
            l += CLICKS[0] * centre.left;
            r += CLICKS[0] * centre.right;
        }
        if (at > placeB.to) {
            l += CLICKS[1] * right.left;
            r += CLICKS[1] * right.right;
        }
        EXPECT_NEAR(rec[size_t(2 * at)], l, 1e-4f) << "left click at " << at;
        EXPECT_NEAR(rec[size_t(2 * at + 1)], r, 1e-4f) << "right click at " << at;
        ++checked;
    }
    EXPECT_GE(checked, 10);
    EXPECT_EQ(log->Count(LogLevel::Error) + log->Count(LogLevel::Exception), 0u);
}

TEST_F(BandInStepTest, CharactersInTheCarouselAreNeverHeard) {
    StepUntil(1.5);
    std::vector<float> rec = audio->TakeRecording();
    ASSERT_GT(rec.size(), size_t(2 * RATE));
    float peak = 0;
    for (float s : rec) peak = std::max(peak, std::fabs(s));
    EXPECT_EQ(peak, 0.0f);
    for (CharacterBase* c : characters) EXPECT_TRUE(c->GetAudioSource()->IsPlaying()) << "yet every loop runs";
}

// The playing animation starts where the loop is, so a musician's moves keep time with its part
// whatever the moment it was placed.
TEST_F(BandInStepTest, APlacedCharactersDanceFollowsItsLoopPosition) {
    const double loop = double(LOOP_FRAMES) / RATE;
    const double at[] = {0.31, 0.77, 1.52};
    for (size_t i = 0; i < 3; ++i) {
        StepUntil(at[i]);
        CharacterBase* c = characters[i];
        DragOnto(c, i);
        Step(5);
        double track = c->Rig()->AnimationState().TrackTime();
        double played = c->GetAudioSource()->Time();
        double d = std::fmod(std::fabs(track - played), loop);
        EXPECT_LT(std::min(d, loop - d), 0.02)
            << "placed at " << at[i] << " s: dance at " << track << " s, loop at " << played << " s";
    }
}

}  // namespace
}  // namespace bs
