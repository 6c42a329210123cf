/*
 * Plays known clips and checks what comes out: the picture number read from the drawn frame and
 * the tones found in the recorded sound. Steps are 1/60 s unless a test says otherwise, so a 30
 * fps picture lasts two steps and after n steps picture (n - 1) / 2 is on the screen; the expected
 * numbers below follow from that. The fixture makes the player wait for its pictures, which keeps
 * these numbers exact, and the one test that turns waiting off turns it on again. Tests that
 * change the resource roots also put them back.
 */
#include <cmath>
#include <fstream>
#include <thread>

#include "engine/audio/AudioFormat.h"
#include "engine/io/Resources.h"
#include "engine/render/SdlBackend.h"
#include "engine/runtime/EngineSetup.h"
#include "tests/engine/video/VideoFixture.h"

namespace bs::test {
namespace {

class VideoPlaybackTest : public VideoFixture {
protected:
    // Plays until the player stops (or `limit` frames), noting what every drawn frame showed.
    std::vector<SeenPicture> PlayThrough(VideoPlayer* player, int limit) {
        std::vector<SeenPicture> seen;
        player->Play();
        // IsPlaying is asked before the step, so the frame in which the player stops is still
        // noted. That is the one extra entry a caller sees at the end.
        for (int i = 0; i < limit && player->IsPlaying(); ++i) {
            Step();
            if (player->Frame() >= 0) seen.push_back(SeenNow());
        }
        return seen;
    }
};

TEST_F(VideoPlaybackTest, LengthIsFrameExactFromTheHeaderAndAfterPreparing) {
    Resources::SetRoots({folder.string()});
    struct Case {
        int frameRate, frames;
        bool sound;
    };
    for (Case c : {Case{30, 45, true}, Case{24, 30, false}, Case{25, 61, true}}) {
        SCOPED_TRACE(std::to_string(c.frames) + " pictures at " + std::to_string(c.frameRate));
        KnownClip clip;
        clip.frameRate = c.frameRate;
        clip.frames = c.frames;
        clip.withSound = c.sound;
        clip.flashes = {};
        std::string path = WriteClip("clip" + std::to_string(c.frameRate) + ".mp4", clip);
        // As a clip source the header answers before anything is prepared or decoded.
        Node* n = MakeNode("Clip");
        auto* byHeader = n->AddComponent<VideoPlayer>();
        byHeader->SetPlayOnAwake(false);
        byHeader->SetClip(std::filesystem::path(path).filename().string());
        EXPECT_DOUBLE_EQ(byHeader->Length(), double(c.frames) / c.frameRate);
        EXPECT_EQ(byHeader->FrameCount(), c.frames);
        EXPECT_FALSE(byHeader->IsPrepared());
        VideoPlayer* player = MakePlayer(path);
        EXPECT_EQ(player->Length(), 0) << "a URL is only known once prepared";
        player->Prepare();
        StepUntilPrepared(player);
        ASSERT_TRUE(player->IsPrepared()) << player->Error();
        EXPECT_EQ(player->FrameCount(), c.frames);
        EXPECT_DOUBLE_EQ(player->FrameRate(), c.frameRate);
        EXPECT_DOUBLE_EQ(player->Length(), double(c.frames) / c.frameRate);
        EXPECT_EQ(player->HasAudio(), c.sound);
        EXPECT_EQ(player->Width(), 320);
        EXPECT_EQ(player->Height(), 240);
        Object::Destroy(n);
        Object::Destroy(player->GetNode());
        Step();
    }
    Resources::UseDefaultRoots();
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(VideoPlaybackTest, EveryDrawnFrameShowsThePictureDueFromTheFirstToTheLast) {
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("known.mp4", clip));
    int ends = 0;
    player->loopPointReached.AddListener([&] { ++ends; });
    std::vector<SeenPicture> seen = PlayThrough(player, 600);

    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().index, 0) << "the first drawn frame shows the first picture";
    for (size_t i = 0; i < seen.size(); ++i) {
        // At 60 frames a second each picture of a 30 fps clip is drawn twice, in order.
        EXPECT_EQ(seen[i].index, std::min<int>(int(i / 2), clip.frames - 1)) << "drawn frame " << i;
        EXPECT_EQ(seen[i].flash, clip.IsFlash(seen[i].index)) << "drawn frame " << i;
    }
    EXPECT_EQ(seen.back().index, clip.frames - 1) << "the last picture is drawn";
    // The 45 pictures take steps 0 to 89. Step 90 finds the end reached and draws the last picture
    // once more, which is why i / 2 = 45 is held at 44 above.
    EXPECT_EQ(seen.size(), size_t(clip.frames) * 2 + 1) << "1.5 s of frames, then the end is seen";
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_DOUBLE_EQ(player->Time(), player->Length());

    // The last picture stays on the screen after the end.
    Step(10);
    EXPECT_EQ(SeenNow().index, clip.frames - 1);
    EXPECT_EQ(player->Frame(), clip.frames - 1);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(VideoPlaybackTest, SoundAndPictureStayInStepOnTheRenderedAudioAndTheDrawnFrames) {
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("sync.mp4", clip));
    player->Play();
    std::vector<int> flashStarts;  // game frames (since the recording started) where a flash appears
    bool wasFlash = false;
    // Counts from the same moment as the recording: the fixture's constructor starts it, and this
    // test does not step before the loop. An extra step ahead of Play would shift the flash times
    // against the sound.
    int frame = 0;
    for (; frame < 300 && player->IsPlaying(); ++frame) {
        Step();
        bool flash = player->Frame() >= 0 && SeenNow().flash;
        if (flash && !wasFlash) flashStarts.push_back(frame);
        wasFlash = flash;
    }
    ASSERT_EQ(flashStarts.size(), clip.flashes.size());

    const std::vector<float>& audio = engine->Service<AudioSystem>().Recording();
    std::vector<int64_t> toneStarts;
    bool loud = false;
    int64_t quietSince = 0;
    // The samples are interleaved stereo, so the loop reads the left channel and n / 2 is the time
    // in samples. A 1 kHz tone dips under 0.2 twice per cycle, so a gap has to exceed 200 samples,
    // about four cycles at 48000 per second, before the tone counts as over.
    for (size_t n = 0; n + 1 < audio.size(); n += 2) {
        const int64_t at = int64_t(n / 2);
        if (std::fabs(audio[n]) > 0.2f) {
            // In spite of its name, quietSince holds the position of the last loud sample. A new
            // tone needs more than a tenth of a second without one, so a single tone gives one
            // start, and a tone in the first tenth of the recording would not be counted.
            if (!loud && at - quietSince > MIXER_RATE / 10) toneStarts.push_back(at);
            loud = true;
            quietSince = at;
        } else if (loud && at - quietSince > 200) {
            loud = false;
        }
    }
    ASSERT_EQ(toneStarts.size(), clip.flashes.size());
    const double videoFrame = 1.0 / clip.frameRate;
    for (size_t i = 0; i < flashStarts.size(); ++i) {
        // Frame k of the recording is drawn while samples k * 800 .. (k + 1) * 800 play.
        const double seenAt = flashStarts[i] * double(FRAME);
        const double heardAt = double(toneStarts[i]) / MIXER_RATE;
        EXPECT_NEAR(heardAt, seenAt, videoFrame) << "flash " << i;
    }
}

TEST_F(VideoPlaybackTest, AfterTheSoundStallsThePictureFollowsItBackIntoStep) {
    KnownClip clip;
    clip.frames = 90;
    VideoPlayer* player = MakePlayer(WriteClip("stall.mp4", clip));
    player->Play();
    Step(20);  // picture 10
    EXPECT_EQ(SeenNow().index, 9);
    AudioSystem& audio = engine->Service<AudioSystem>();
    audio.SetPaused(true);  // the sound stops for half a second; the picture runs on
    Step(30);
    // The picture ran on without the sound: 20 + 30 steps give (50 - 1) / 2 = 24.
    EXPECT_EQ(SeenNow().index, 24);
    audio.SetPaused(false);
    Step(2);
    // The sound resumed where it stopped (picture 10's time): the picture is back with it.
    EXPECT_NEAR(player->Time(), 20.0 / 60 + 1.0 / 60, 1.0 / clip.frameRate);
    // Had the picture not gone back to the sound, the 52 steps would give picture 25.
    EXPECT_NEAR(SeenNow().index, 10, 1);
}

TEST_F(VideoPlaybackTest, LoopingWrapsPictureAndSoundWithOneReportPerLoop) {
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("loop.mp4", clip));
    player->SetLooping(true);
    int ends = 0;
    player->loopPointReached.AddListener([&] { ++ends; });
    player->Play();
    std::vector<int> indices;
    const int frames = int(2.5 * clip.frames * 2);  // two and a half loops at 60 frames a second
    for (int i = 0; i < frames; ++i) {
        Step();
        if (player->Frame() >= 0) indices.push_back(SeenNow().index);
    }
    EXPECT_TRUE(player->IsPlaying());
    // The loop points fall after 90 and 180 of the 225 steps; a third would need 270.
    EXPECT_EQ(ends, 2);
    ASSERT_GE(indices.size(), size_t(frames - 2));
    for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(indices[i], int(i / 2) % clip.frames) << "drawn frame " << i;

    // The tone comes back once per loop, a loop length apart.
    const std::vector<float>& audio = engine->Service<AudioSystem>().Recording();
    const int64_t loopSamples = int64_t(clip.frames) * MIXER_RATE / clip.frameRate;
    const int64_t firstTone = int64_t(clip.flashes[0]) * MIXER_RATE / clip.frameRate;
    // The window of 1600 samples either side is as long as one clip picture, the same tolerance as
    // in the test of sound and picture above.
    auto loudNear = [&](int64_t at) {
        for (int64_t n = at - 1600; n < at + 1600; ++n)
            if (n >= 0 && size_t(n) * 2 < audio.size() && std::fabs(audio[size_t(n) * 2]) > 0.2f) return true;
        return false;
    };
    int64_t offset = -1;  // where the clip's sound started in the recording
    // The clip is silent before its first tone, so the start of its sound is worked out backwards:
    // the first loud sample minus 24000, the half second before picture 15.
    for (size_t n = 0; n < audio.size(); n += 2)
        if (std::fabs(audio[n]) > 0.2f) {
            offset = int64_t(n / 2) - firstTone;
            break;
        }
    ASSERT_GE(offset, 0);
    // With loops of 72000 samples the tones are due 2.0 s and 3.5 s after the sound starts, inside
    // the 3.75 s that were stepped.
    for (int loop = 1; loop <= 2; ++loop)
        EXPECT_TRUE(loudNear(offset + firstTone + loop * loopSamples)) << "loop " << loop;
}

TEST_F(VideoPlaybackTest, StopClearsTheScreenSilencesTheSoundAndPlayStartsAgain) {
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("stop.mp4", clip));
    player->Play();
    Step(40);  // picture 20, past the first tone
    EXPECT_EQ(SeenNow().index, 19);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), -1);
    EXPECT_EQ(player->Time(), 0);
    // Takes away the sound up to Stop, which holds the first tone and would spoil the peak. The 60
    // steps that follow would cover 0.67 s to 1.67 s of the clip, across the second tone's place.
    engine->Service<AudioSystem>().TakeRecording();
    Step(60);
    EXPECT_EQ(SeenNow().index, NO_VIDEO) << "the image shows its own flat white again";
    float peak = 0;
    for (float s : engine->Service<AudioSystem>().Recording()) peak = std::max(peak, std::fabs(s));
    EXPECT_LT(peak, 0.01f) << "the second tone (at 1 s) must not sound after Stop";

    EXPECT_TRUE(player->IsPrepared()) << "stopping keeps the clip prepared";
    player->Play();
    Step();
    EXPECT_EQ(SeenNow().index, 0);
    EXPECT_EQ(player->Frame(), 0);
}

TEST_F(VideoPlaybackTest, PauseHoldsThePictureAndPlayContinues) {
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("pause.mp4", clip));
    player->Play();
    Step(20);
    const int held = SeenNow().index;
    player->Pause();
    EXPECT_TRUE(player->IsPaused());
    EXPECT_FALSE(player->IsPlaying());
    Step(30);
    EXPECT_EQ(SeenNow().index, held);
    player->Play();
    Step(4);
    // The pause must not use up clip time: 20 steps before it and 4 after it give (24 - 1) / 2 =
    // 11, two past the held 9.
    EXPECT_EQ(SeenNow().index, held + 2);
}

TEST_F(VideoPlaybackTest, TheSameUrlAgainReadsAFileRewrittenInPlace) {
    // The promotion banner replays one path after a newer video was written there.
    KnownClip first;
    first.frames = 30;
    const std::string path = WriteClip("Banner.mp4", first);
    VideoPlayer* player = MakePlayer(path);
    player->Play();
    Step(4);
    EXPECT_DOUBLE_EQ(player->Length(), 1.0);
    KnownClip newer;
    newer.frames = 60;
    newer.Write(path);
    // The string is unchanged, so a player that took an equal URL as nothing to do would fail
    // here: the length below would stay 1.0.
    ASSERT_TRUE(player->SetUrl(path));
    EXPECT_FALSE(player->IsPlaying()) << "a new URL stops the old clip";
    player->Play();
    Step();
    EXPECT_DOUBLE_EQ(player->Length(), 2.0);
    EXPECT_EQ(SeenNow().index, 0);
}

TEST_F(VideoPlaybackTest, ALongFrameDropsThePicturesItSkippedInsteadOfShowingThemLate) {
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("long.mp4", clip));
    player->Play();
    Step();
    EXPECT_EQ(SeenNow().index, 0);
    // The long step lands at 0.5 s, the start of picture 15. The next step is halfway through that
    // picture and the one after reaches picture 16.
    Step(1, 0.5f);  // one frame of half a second: picture 15 is due
    EXPECT_EQ(SeenNow().index, 15);
    EXPECT_EQ(player->Frame(), 15);
    Step();
    EXPECT_EQ(SeenNow().index, 15);
    Step();
    EXPECT_EQ(SeenNow().index, 16);
    VideoPlayerStats stats = player->Stats();
    EXPECT_GE(stats.droppedFrames, 14) << "pictures 1 to 14 were never shown";
    // Pictures 0, 15 and 16 make three; drawing 15 a second time does not count again.
    EXPECT_EQ(stats.shownFrames, 3);
}

TEST_F(VideoPlaybackTest, DecodingNeverRunsOnTheFrameThread) {
    // Without waiting, as in a window: the frame thread only picks what the worker has made.
    VideoPlayer::SetWaitForPictures(false);
    const KnownClip clip;
    VideoPlayer* player = MakePlayer(WriteClip("threads.mp4", clip));
    player->Play();
    // Steps may pass here without a new picture, so the loop counts the shown ones, and yield
    // gives the worker a chance to run. After 2000 steps it gives up.
    for (int i = 0; i < 2000 && player->Stats().shownFrames < 3; ++i) {
        Step();
        std::this_thread::yield();
    }
    VideoPlayer::SetWaitForPictures(true);
    player->Stop();
    // Playing again with waiting on covers the other mode: the frame thread may then wait for
    // pictures but must still not decode them itself.
    player->Play();
    Step(20);
    EXPECT_GT(player->Stats().decodedFrames, 0);
    EXPECT_FALSE(player->DecoderRanOn(std::this_thread::get_id()));
}

TEST_F(VideoPlaybackTest, ASceneFilePlaysItsClipOnAwakeOntoTheImageItNames) {
    RegisterEngineTypes();
    // The clip's name below includes this folder, and WriteClip itself makes none, so it has to
    // exist first.
    std::filesystem::create_directories(folder / "video");
    std::filesystem::create_directories(folder / "templates");
    WriteClip("video/Known.mp4");
    std::ofstream(folder / "templates/Intro.json") << R"({"nodes": [{"name": "Intro",
        "components": [{"type": "Canvas"},
                       {"type": "VideoPlayer", "source": 0, "clip": "video/Known.mp4", "isLooping": true,
                        "targetImage": "Intro/Picture:Image"}],
        "children": [{"name": "Picture", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                      "components": [{"type": "Image"}]}]}]})";
    Resources::SetRoots({folder.string()});
    // The fixture's own image also fills the screen; switched off, it cannot be mistaken for the
    // image the scene names.
    screen->GetNode()->SetActive(false);
    Node* intro = Resources::Instantiate("templates/Intro.json");
    ASSERT_NE(intro, nullptr);
    auto* player = intro->GetComponent<VideoPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->Length(), 1.5);
    EXPECT_TRUE(player->IsLooping());
    std::vector<int> indices;
    for (int i = 0; i < 100; ++i) {
        Step();
        indices.push_back(SeenNow().index);
    }
    Resources::UseDefaultRoots();
    EXPECT_TRUE(player->IsPlaying());
    for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(indices[i], int(i / 2) % 45) << "drawn frame " << i;
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(VideoPlaybackTest, TheWindowRendererDrawsThePicturesToo) {
    std::unique_ptr<SdlBackend> window;
    std::string why;
    for (const char* driver : {"dummy", "offscreen"}) {  // dummy first: a software renderer, no GL stack
        SdlWindowOptions o;
        o.title = "video test";
        o.width = WIDTH;
        o.height = HEIGHT;
        o.hidden = true;
        o.vsync = false;
        o.videoDriver = driver;
        // A driver that cannot start throws RenderError and the next one is tried; the reasons are
        // kept for the skip message. Another kind of exception fails the test.
        try {
            window = std::make_unique<SdlBackend>(o);
            break;
        } catch (const RenderError& e) {
            why += std::string(e.what()) + "; ";
        }
    }
    if (!window) GTEST_SKIP() << "no headless SDL video driver: " << why;
    engine->Service<SceneRenderer>().Attach(window.get());
    VideoPlayer* player = MakePlayer(WriteClip("window.mp4"));
    player->Play();
    for (int i = 0; i < 30; ++i) {
        Step();
        Bitmap shown;
        ASSERT_TRUE(window->ReadPixels(shown));
        window->EndFrame();
        EXPECT_EQ(Read(shown).index, i / 2) << "frame " << i;
    }
    // The window is destroyed at the end of this test, before the fixture's destructor runs, so
    // the renderer must not keep a pointer to it.
    engine->Service<SceneRenderer>().Attach(backend.get());
}

}  // namespace
}  // namespace bs::test
