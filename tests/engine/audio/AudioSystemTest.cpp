#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLoader.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {
namespace {

class AudioSystemTest : public EngineFixture {
protected:
    AudioSystem& Audio() { return engine->Service<AudioSystem>(); }
    AudioSource* MakeSource(const char* name, ClipPtr clip, float pan, bool loop = true) {
        auto* s = MakeNode(name)->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->SetPanStereo(pan);
        s->SetLoop(loop);
        return s;
    }
};

// Headless frames render unscaled dt x 48000 frames each, the fraction carried, so the recording's
// length always matches game time.
TEST_F(AudioSystemTest, OfflineRenderingFollowsGameTimeExactly) {
    struct Case {
        const char* name;
        float dt;
        int frames;
    };
    const Case cases[] = {
        {"60 fps", 1.0f / 60, 120}, {"30 fps", 1.0f / 30, 45}, {"odd dt", 0.0123f, 333}, {"tiny dt", 1e-5f, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        local.Scenes().CreateScene("Local");
        AudioSystem& audio = local.Service<AudioSystem>();
        audio.StartRecordingToMemory();
        for (int i = 0; i < c.frames; ++i) local.Step(c.dt);
        const auto expected = static_cast<int64_t>(std::floor(static_cast<double>(c.dt) * c.frames * 48000));
        EXPECT_EQ(audio.OfflineFrames(), expected);
        EXPECT_EQ(audio.Recording().size(), static_cast<size_t>(expected) * 2);
        EXPECT_EQ(audio.GetMixer().RenderedFrames(), static_cast<uint64_t>(expected));
    }
    // Time scale does not slow the sound down.
    Audio().StartRecordingToMemory();
    Time::SetTimeScale(0.25f);
    Step(60);
    EXPECT_EQ(Audio().Recording().size(), 48000u * 2);
}

// The band: sources built in one frame (a scene starting) play on awake from the same sample, and
// a source started later starts exactly where its frame's audio begins.
TEST_F(AudioSystemTest, SourcesAwakeningTogetherStartOnTheSameSample) {
    Audio().StartRecordingToMemory();
    Step(7);  // 7 frames of audio before the scene starts
    engine->BeginBuild();
    MakeSource("Tuba", ImpulseClip(4800, {0}), -1);
    MakeSource("Skripka", ImpulseClip(9600, {0}), 1);
    engine->EndBuild();
    Step(31);
    AudioSource* late = MakeSource("Truba", ImpulseClip(48000, {0}), -1, false);
    late->Play();
    Step(10);

    const std::vector<float> rec = Audio().TakeRecording();
    std::vector<int64_t> left, right;
    for (size_t i = 0; i < rec.size() / 2; ++i) {
        if (rec[2 * i] > 0.25f) left.push_back(static_cast<int64_t>(i));
        if (rec[2 * i + 1] > 0.25f) right.push_back(static_cast<int64_t>(i));
    }
    const int64_t start = 7 * 800;
    ASSERT_GE(right.size(), 3u);
    for (size_t k = 0; k < right.size(); ++k) EXPECT_EQ(right[k], start + static_cast<int64_t>(k) * 9600);
    const int64_t lateStart = 38 * 800;
    std::vector<int64_t> expectedLeft;
    for (int64_t t = start; t < static_cast<int64_t>(rec.size() / 2); t += 4800) expectedLeft.push_back(t);
    expectedLeft.push_back(lateStart);  // lands between two of the loop's impulses
    std::sort(expectedLeft.begin(), expectedLeft.end());
    EXPECT_EQ(left, expectedLeft);
}

TEST_F(AudioSystemTest, GlobalVolumeAndPause) {
    Audio().StartRecordingToMemory();
    AudioSource* s = MakeSource("Hum", ConstantClip(48000, 0.5f), -1);
    s->Play();
    Step(2);
    AudioListener::SetVolume(0.5f);
    EXPECT_EQ(AudioListener::Volume(), 0.5f);
    Step(2);
    std::vector<float> rec = Audio().TakeRecording();
    EXPECT_NEAR(rec[2 * 1000], 0.5f, 1e-6);
    EXPECT_NEAR(rec.end()[-2], 0.25f, 1e-6);

    const double before = s->Time();
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::Pause());
    Step(10);
    EXPECT_TRUE(Audio().Recording().empty());
    EXPECT_DOUBLE_EQ(s->Time(), before);  // paused sound keeps its place
    AudioListener::SetPause(false);
    Step(1);
    EXPECT_NEAR(s->Time(), before + 800.0 / 48000, 1e-9);
}

// A game left paused for minutes while its sources keep changing (a fading musician, a moving pan):
// the waiting audio commands stay bounded and are reported once, and on resume each source sounds
// at its last settings, in step with the rest.
TEST_F(AudioSystemTest, ALongPauseKeepsTheWaitingCommandsBoundedAndResumesAtTheLastSettings) {
    AudioSource* left = MakeSource("Left", ConstantClip(48000, 0.5f), -1);
    AudioSource* right = MakeSource("Right", ConstantClip(48000, 0.5f), 1);
    left->Play();
    right->Play();
    Step(2);
    AudioListener::SetPause(true);
    const int frames = 5 * 60 * 60;  // five minutes: the ring fills after about one
    for (int f = 0; f < frames; ++f) {
        left->SetVolume(0.1f + 0.01f * float(f % 50));
        right->SetVolume(0.9f - 0.01f * float(f % 50));
        right->SetPanStereo(f % 2 ? 1.0f : 0.5f);
        Step();
    }
    left->SetVolume(0.3f);
    right->SetVolume(0.6f);
    right->SetPanStereo(1);
    Step();
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u) << "the stall is reported once";
    AudioListener::SetPause(false);
    Audio().StartRecordingToMemory();
    Step(60);
    const std::vector<float>& rec = Audio().Recording();
    ASSERT_FALSE(rec.empty());
    EXPECT_NEAR(rec.end()[-2], 0.5f * 0.3f, 1e-6);
    EXPECT_NEAR(rec.end()[-1], 0.5f * 0.6f, 1e-6);
}

TEST_F(AudioSystemTest, RecordsToAWavFileThatDecodesBack) {
    const std::string path = TempPath("recording.wav");
    ASSERT_TRUE(Audio().StartRecording(path, WavSampleFormat::Float32));
    MakeSource("Beep", SineClip(1000, 1.0, 0.5f), -1)->Play();
    Step(60);
    ASSERT_TRUE(Audio().StopRecording());
    const ClipResult r = LoadClip(path);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ((*r)->Channels(), 2);
    EXPECT_EQ((*r)->Samples(), 48000);
    const std::vector<float> all((*r)->Floats());
    EXPECT_NEAR(ZeroCrossingHz(Channel(all, 0), 48000), 1000.0, 0.5);
    EXPECT_EQ(Peak(Channel(all, 1)), 0.0f);
}

TEST_F(AudioSystemTest, RecordingToAnUnwritablePathIsLogged) {
    EXPECT_FALSE(Audio().StartRecording("/nonexistent-dir/rec.wav"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "/nonexistent-dir/rec.wav"));
    EXPECT_FALSE(Audio().IsRecording());
    Step(3);  // still renders, nothing breaks
    EXPECT_EQ(Audio().OfflineFrames(), 2400);
}

TEST_F(AudioSystemTest, AMissingAudioDriverFallsBackToOfflineRendering) {
    EXPECT_FALSE(Audio().AttachDevice("no-such-driver"));
    EXPECT_FALSE(Audio().HasDevice());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "rendered offline"));
    Step(2);
    EXPECT_EQ(Audio().OfflineFrames(), 1600);
}

}  // namespace
}  // namespace bs::test
