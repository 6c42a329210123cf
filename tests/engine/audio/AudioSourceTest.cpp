/*
 * Drives one AudioSource through the engine's frame loop and checks it in two ways: by the state
 * it reports, and by the sound that reaches the recording. The fixture records to memory from the
 * start, so a test changes the source, steps some frames and then reads the level of the last
 * sample. The expected times rest on 800 audio frames per step, which is 48000 / 60.
 */
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

class AudioSourceTest : public EngineFixture {
protected:
    // Panned hard left, the left channel carries the clip's own value, so a level of 0.5 means
    // full volume. Looping keeps the one-second clip sounding however many frames a test steps.
    void SetUp() override {
        engine->Service<AudioSystem>().StartRecordingToMemory();
        node = MakeNode("Musician");
        source = node->AddComponent<AudioSource>();
        source->SetClip(ConstantClip(48000, 0.5f));
        source->SetPanStereo(-1);
        source->SetLoop(true);
    }
    // Left-channel level at the end of the last frame.
    float Level() {
        // Taking the recording empties it, so step at least one frame between calls. With nothing
        // rendered the result is -1, which can't be mistaken for silence.
        const std::vector<float> rec = engine->Service<AudioSystem>().TakeRecording();
        return rec.empty() ? -1.0f : rec.end()[-2];
    }
    Node* node = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayStopAndPosition) {
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Step(3);
    // Three steps play 2400 samples, so the position is 0.05 s.
    EXPECT_NEAR(source->Time(), 3 * 800 / 48000.0, 1e-9);
    EXPECT_NEAR(Level(), 0.5f, 1e-6);
    source->Play();  // restarts from the start
    Step(1);
    EXPECT_NEAR(source->Time(), 800 / 48000.0, 1e-9);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    Step(1);
    EXPECT_EQ(Level(), 0.0f);
    Step(1);  // the slot frees once the ramped-out voice is seen gone
    EXPECT_EQ(engine->Service<AudioSystem>().GetMixer().BusyVoices(), 0);
}

TEST_F(AudioSourceTest, SettersReachThePlayingVoice) {
    source->Play();
    Step(1);
    source->SetVolume(0.5f);
    Step(1);
    EXPECT_NEAR(Level(), 0.25f, 1e-6);
    source->SetPanStereo(1);
    Step(1);
    EXPECT_EQ(Level(), 0.0f);
    source->SetPanStereo(-1);
    source->SetMute(true);
    Step(1);
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(false);
    source->SetVolume(7);  // clamped
    EXPECT_EQ(source->Volume(), 1.0f);
    Step(1);
    EXPECT_NEAR(Level(), 0.5f, 1e-6);
    source->SetPitch(2);
    // At pitch 2 each step of 800 output frames moves 1600 samples through the clip, about 0.033
    // s.
    const double t = source->Time();
    Step(1);
    EXPECT_NEAR(source->Time(), t + 2 * 800 / 48000.0, 1e-9);
    source->SetLoop(false);  // the loop now ends at the clip's end
    // Sixty steps at pitch 2 cover 96000 clip samples, twice the clip's length, so the end is
    // passed wherever playback stood.
    Step(60);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlaysOnAwakeAndStopsWhenDisabledOrDestroyed) {
    // Between BeginBuild and EndBuild the source can be given its clip, pan and loop before it
    // awakes; it starts playing at EndBuild.
    engine->BeginBuild();
    Node* n = MakeNode("Band");
    auto* s = n->AddComponent<AudioSource>();
    s->SetClip(ConstantClip(48000, 0.5f));
    s->SetPanStereo(-1);
    s->SetLoop(true);
    EXPECT_FALSE(s->IsPlaying());
    engine->EndBuild();
    EXPECT_TRUE(s->IsPlaying());
    Step(1);
    EXPECT_NEAR(Level(), 0.5f, 1e-6);

    n->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    Step(1);
    EXPECT_EQ(Level(), 0.0f);
    n->SetActive(true);  // enabled again: plays again, from the start
    EXPECT_TRUE(s->IsPlaying());
    Step(1);
    // One step's worth of time shows a restart; resuming the old position would give 1600 / 48000.
    EXPECT_NEAR(s->Time(), 800 / 48000.0, 1e-9);

    Object::Destroy(n);
    Step(1);
    Step(1);
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_EQ(engine->Service<AudioSystem>().GetMixer().BusyVoices(), 0);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsAndSetTimeSeeks) {
    source->Play();
    Step(1);
    // Half as loud as the first clip, so the level check at the end proves that the new clip is
    // the one heard.
    source->SetClip(ConstantClip(48000, 0.25f));
    EXPECT_FALSE(source->IsPlaying());
    source->SetTime(0.5);
    EXPECT_DOUBLE_EQ(source->Time(), 0.5);
    // Starting a stopped source keeps the position set by SetTime, whereas Play on a playing
    // source goes back to zero.
    source->Play();
    Step(1);
    EXPECT_NEAR(source->Time(), 0.5 + 800 / 48000.0, 1e-9);
    source->SetTime(0.1);
    Step(1);
    EXPECT_NEAR(source->Time(), 0.1 + 800 / 48000.0, 1e-9);
    EXPECT_NEAR(Level(), 0.25f, 1e-6);
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarns) {
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "without a clip"));
}

}  // namespace
}  // namespace bs::test
