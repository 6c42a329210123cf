#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/video/VideoFile.h"
#include "tests/engine/video/VideoFixture.h"
#include "tools/video/ClipScenes.h"

namespace bs::test {
namespace {

const std::filesystem::path ASSETS = std::filesystem::path(BS_BUILD_DIR) / "assets";

// Mean absolute difference per channel, 0..255.
double MeanDifference(const Bitmap& a, const Bitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.Pixels().size(); i += 4)
        for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.Pixels()[i + c]) - int(b.Pixels()[i + c]));
    return sum / (double(a.Pixels().size()) / 4 * 3);
}

// Every decoded picture of a clip, in order.
std::vector<Bitmap> DecodeAll(const std::string& path) {
    VideoFile file;
    std::string error;
    EXPECT_TRUE(file.Open(path, nullptr, error)) << error;
    std::vector<Bitmap> pictures;
    for (;;) {
        Bitmap b;
        int64_t index = 0;
        bool converted = false;
        VideoFile::Next next = file.DecodeNext(0, b, index, converted, error);
        if (next != VideoFile::Next::Picture) {
            EXPECT_EQ(next, VideoFile::Next::End) << error;
            break;
        }
        EXPECT_EQ(index, int64_t(pictures.size()));
        pictures.push_back(std::move(b));
    }
    return pictures;
}

double Rms(const std::vector<float>& stereo, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from * 2; i < to * 2 && i < stereo.size(); ++i) sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(std::max<size_t>(1, (to - from) * 2)));
}

// The clips the build made: as long as they say to the picture, their first and last pictures the
// ones the generator drew, and their sound the band joining one musician a beat.
TEST(GeneratedClipTest, TheBuiltClipsHoldWhatTheGeneratorDrewAndMixed) {
    for (const videogen::ClipScene& scene : {videogen::IntroScene(), videogen::PromoScene()}) {
        SCOPED_TRACE(scene.fileName);
        const std::string path = (ASSETS / "video" / scene.fileName).string();
        VideoInfo info;
        std::string error;
        ASSERT_TRUE(VideoFile::ProbeHeader(path, info, error)) << error;
        EXPECT_EQ(info.frameCount, scene.frames);
        EXPECT_DOUBLE_EQ(info.Length(), double(scene.frames) / scene.frameRate);
        EXPECT_EQ(info.width, scene.width);
        EXPECT_EQ(info.height, scene.height);
        EXPECT_TRUE(info.hasAudio);

        std::vector<Bitmap> pictures = DecodeAll(path);
        ASSERT_EQ(pictures.size(), size_t(scene.frames));
        videogen::ClipRenderer renderer(ASSETS, scene, BS_SOUNDS_DIR);
        // Lossy coding keeps each picture within a few levels of what was drawn, and nearer to it than to
        // its neighbours: the first picture is the first drawn, the last the last.
        const Bitmap first = renderer.Picture(0), last = renderer.Picture(scene.frames - 1);
        const double firstOwn = MeanDifference(pictures.front(), first);
        const double lastOwn = MeanDifference(pictures.back(), last);
        EXPECT_LT(firstOwn, 3.5);
        EXPECT_LT(lastOwn, 3.5);
        EXPECT_LT(firstOwn, MeanDifference(pictures.front(), renderer.Picture(1)));
        EXPECT_LT(lastOwn, MeanDifference(pictures.back(), renderer.Picture(scene.frames - 2)));
        EXPECT_GT(MeanDifference(pictures.front(), last), 4.0) << "the band is not on the stage yet at the start";

        const int64_t frames = int64_t(scene.frames) * 48000 / scene.frameRate;
        std::vector<float> heard;
        ASSERT_TRUE(VideoFile::DecodeSound(path, frames, nullptr, heard, error)) << error;
        const std::vector<float> mixed = renderer.Sound();
        ASSERT_EQ(heard.size(), mixed.size());
        // Beat by beat (0.5 s) the encoded sound is as loud as the mix, and louder as musicians join.
        for (size_t beat = 0; (beat + 1) * 24000 <= size_t(frames) - 24000; ++beat) {
            const double a = Rms(heard, beat * 24000, (beat + 1) * 24000);
            const double b = Rms(mixed, beat * 24000, (beat + 1) * 24000);
            EXPECT_NEAR(a, b, 0.1 * b) << "beat " << beat;
        }
    }
}

TEST(GeneratedClipTest, TheIntroClipIsKnownByItsAssetPathBeforeItIsPrepared) {
    LogCapture log;
    Engine engine;
    engine.Scenes().CreateScene("Intro");
    Node* node = Node::Create("Intro");
    auto* player = node->AddComponent<VideoPlayer>();
    player->SetPlayOnAwake(false);
    player->SetClip("video/Intro.mp4");
    EXPECT_DOUBLE_EQ(player->Length(), 4.0);
    EXPECT_EQ(player->FrameCount(), 120);
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace bs::test
