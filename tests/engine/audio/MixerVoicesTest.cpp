#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

namespace bs::test {
namespace {

TEST(MixerVoices, OneShotPlaysForItsLengthThenItsClipIsReleased) {
    auto mixer = std::make_unique<Mixer>();
    ClipPtr clip = ConstantClip(1000, 0.5f);
    const std::weak_ptr<const AudioClip> watch = clip;
    const VoiceHandle v = mixer->Play(std::move(clip), {.pan = -1});
    ASSERT_TRUE(v);
    EXPECT_TRUE(mixer->IsPlaying(v));  // before the audio thread has seen it
    const std::vector<float> out = Channel(Step(*mixer, 800), 0);
    EXPECT_TRUE(mixer->IsPlaying(v));
    EXPECT_NEAR(mixer->TimeSeconds(v), 800.0 / 48000, 1e-12);
    EXPECT_FALSE(watch.expired());  // the mixer holds it while it plays

    const std::vector<float> rest = Channel(Step(*mixer, 800), 0);
    EXPECT_EQ(rest[199], 0.5f);
    EXPECT_EQ(rest[200], 0.0f);  // exactly 1000 frames
    EXPECT_FALSE(mixer->IsPlaying(v));
    EXPECT_EQ(mixer->TimeSeconds(v), 0.0);
    mixer->EndFrame();
    EXPECT_TRUE(watch.expired());  // released on this (the main) thread
    EXPECT_EQ(mixer->BusyVoices(), 0);
}

TEST(MixerVoices, StaleHandlesDoNothing) {
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr dc = ConstantClip(100, 0.5f);
    const VoiceHandle old = mixer->Play(dc, {.pan = -1});
    Step(*mixer, 200);
    Step(*mixer, 1);  // reclaimed
    // Fill every slot so the old one is certainly reused.
    std::vector<VoiceHandle> all;
    // 1/1024: a level a 16-bit clip holds exactly.
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) all.push_back(mixer->Play(ConstantClip(48000, 1.0f / 1024), {.loop = true, .pan = -1}));
    EXPECT_EQ(mixer->BusyVoices(), Mixer::MAX_VOICES);
    mixer->SetVolume(old, 0);
    mixer->Stop(old);
    EXPECT_FALSE(mixer->IsPlaying(old));
    const std::vector<float> out = Step(*mixer, 800);
    EXPECT_NEAR(out[2 * 799], Mixer::MAX_VOICES / 1024.0f, 1e-5);
    for (VoiceHandle h : all) EXPECT_TRUE(mixer->IsPlaying(h));
    EXPECT_FALSE(VoiceHandle{}.Valid());
}

TEST(MixerVoices, AFullPoolRefusesPoliteThenRecovers) {
    LogCapture log;
    auto mixer = std::make_unique<Mixer>();
    const ClipPtr shortClip = ConstantClip(10, 0.1f);
    for (int i = 0; i < Mixer::MAX_VOICES; ++i) ASSERT_TRUE(mixer->Play(shortClip));
    const VoiceHandle refused = mixer->Play(shortClip);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "voices are busy"));
    EXPECT_FALSE(mixer->Play(nullptr));
    Step(*mixer, 100);  // every one-shot finishes
    EXPECT_TRUE(mixer->Play(shortClip));
}

TEST(MixerVoices, StopAllStopsEverything) {
    auto mixer = std::make_unique<Mixer>();
    std::vector<VoiceHandle> v;
    for (int i = 0; i < 5; ++i) v.push_back(mixer->Play(ConstantClip(48000, 0.1f), {.loop = true}));
    Step(*mixer, 800);
    mixer->StopAll();
    for (VoiceHandle h : v) EXPECT_FALSE(mixer->IsPlaying(h));
    const std::vector<float> out = Step(*mixer, 800);
    EXPECT_EQ(Peak(out, 2 * static_cast<size_t>(mixer->RampFrames())), 0.0f);
    Step(*mixer, 1);
    EXPECT_EQ(mixer->BusyVoices(), 0);
}

// Commands published while the audio thread is not rendering wait, whole, for the next Render.
TEST(MixerVoices, BatchesQueueUpWhileTheAudioThreadIsIdle) {
    auto mixer = std::make_unique<Mixer>();
    const VoiceHandle a = mixer->Play(ImpulseClip(100, {0}), {.pan = -1});
    mixer->EndFrame();
    const VoiceHandle b = mixer->Play(ImpulseClip(100, {0}), {.pan = 1});
    mixer->EndFrame();
    EXPECT_TRUE(mixer->IsPlaying(a));
    EXPECT_TRUE(mixer->IsPlaying(b));
    std::vector<float> out(2 * 200);
    mixer->Render(out.data(), 200);
    EXPECT_EQ(out[0], 0.5f);  // both start on the same sample
    EXPECT_EQ(out[1], 0.5f);
}

// A real audio thread renders in small blocks while the main thread plays and stops voices every
// frame. Whatever the interleaving, nothing is lost: once the main thread stops everything and the
// audio thread catches up, every clip has been released and every slot is free.
TEST(MixerVoices, SurvivesAConcurrentAudioThread) {
    LogCapture log;  // the pool runs full at times
    auto mixer = std::make_unique<Mixer>();
    std::vector<ClipPtr> clips;
    for (int i = 0; i < 8; ++i) clips.push_back(SineClip(200 + 50 * i, 0.01 + 0.01 * i, 0.1f));
    std::vector<std::weak_ptr<const AudioClip>> watch(clips.begin(), clips.end());

    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> buffer(2 * 256);
        while (!done.load(std::memory_order_acquire)) mixer->Render(buffer.data(), 256);
        mixer->Render(buffer.data(), 256);  // applies the final batch
        for (int i = 0; i < 4; ++i) mixer->Render(buffer.data(), 256);  // stop ramps finish
    });
    std::mt19937 rng(5);
    std::vector<VoiceHandle> live;
    for (int frame = 0; frame < 3000; ++frame) {
        for (int k = 0; k < 3; ++k) {
            const ClipPtr& c = clips[rng() % clips.size()];
            if (VoiceHandle h = mixer->Play(c, {.loop = rng() % 3 == 0, .pan = (rng() % 3) - 1.0f})) live.push_back(h);
        }
        if (!live.empty()) {
            const size_t i = rng() % live.size();
            mixer->SetVolume(live[i], 0.5f);
            if (rng() % 2) mixer->Stop(live[i]);
        }
        mixer->EndFrame();
    }
    mixer->StopAll();
    mixer->EndFrame();
    done.store(true, std::memory_order_release);
    audio.join();
    mixer->EndFrame();

    EXPECT_EQ(mixer->BusyVoices(), 0);
    clips.clear();
    for (auto& w : watch) EXPECT_TRUE(w.expired());
}

}  // namespace
}  // namespace bs::test
