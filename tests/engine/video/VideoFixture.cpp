/*
 * Builds clips whose pictures can be told apart once coded and drawn, and the small scene they
 * play in. A picture's number is painted as bars and read back from pixels, so tests compare
 * numbers instead of images; the painting and the reading must agree on the bar layout. The
 * constructor sets up folder, scene, backend and recording, and the destructor undoes this in an
 * order that matters.
 */
#include "tests/engine/video/VideoFixture.h"

#include <atomic>

#include "engine/audio/AudioFormat.h"

namespace bs::test {
namespace {

constexpr int BITS = 8;
const Rgba8 DARK{20, 20, 40, 255};
const Rgba8 WHITE{255, 255, 255, 255};

std::atomic<int> g_folders{0};

// Integer brightness from 0 to 255. White gives 255 and DARK (60 + 120 + 40) / 10 = 22, while the
// magenta background gives 102, which falls between the limits Read uses.
int Luma(Rgba8 p) { return (p.r * 3 + p.g * 6 + p.b) / 10; }

}  // namespace

Bitmap KnownClip::Picture(int i) const {
    Bitmap b(width, height, DARK);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            if (IsFlash(i)) b.SetPixel(x, y, WHITE);
    // Picture 5 is binary 101, so bars 0 and 2 are white. Picture numbers have to stay below 255
    // to be clear: 255 is all white like the bare screen image, and from 256 on the bars repeat.
    for (int bit = 0; bit < BITS; ++bit) {
        const Rgba8 c = (i >> bit) & 1 ? WHITE : Rgba8{0, 0, 0, 255};
        for (int y = height / 2; y < height; ++y)
            for (int x = bit * width / BITS; x < (bit + 1) * width / BITS; ++x) b.SetPixel(x, y, c);
    }
    return b;
}

std::vector<float> KnownClip::Sound() const {
    const int64_t total = int64_t(frames) * MIXER_RATE / frameRate;
    std::vector<float> s(size_t(total) * 2, 0.0f);
    for (int f : flashes) {
        const int64_t start = int64_t(f) * MIXER_RATE / frameRate;
        // A tone that would run past the clip's end is cut there, which keeps the writes inside
        // the buffer.
        for (int64_t n = 0; n < MIXER_RATE / 20 && start + n < total; ++n) {  // 50 ms of 1 kHz
            const float v = 0.7f * float(std::sin(2 * 3.14159265358979 * 1000.0 * double(n) / MIXER_RATE));
            s[size_t(start + n) * 2] = v;
            s[size_t(start + n) * 2 + 1] = v;
        }
    }
    return s;
}

void KnownClip::Write(const std::string& path) const {
    VideoWriter writer;
    std::string error;
    VideoWriterOptions options{.width = width, .height = height, .frameRate = frameRate, .withSound = withSound};
    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    ASSERT_TRUE(writer.Open(path, options, error)) << error;
    if (withSound) {
        ASSERT_TRUE(writer.AddSound(Sound(), error)) << error;
    }
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(writer.AddFrame(Picture(i), error)) << error;
    ASSERT_TRUE(writer.Finish(error)) << error;
}

SeenPicture Read(const Bitmap& frame) {
    SeenPicture seen;
    const int w = frame.Width(), h = frame.Height();
    if (w == 0) return seen;
    int index = 0;
    for (int bit = 0; bit < BITS; ++bit) {
        // Samples the middle of each bar, away from edges that may blur: in a picture 320 pixels
        // wide, bar 0 is read at x = 20 and bar 1 at x = 60.
        const int l = Luma(frame.GetPixel((2 * bit + 1) * w / (2 * BITS), h * 3 / 4));
        if (l > 200)
            index |= 1 << bit;
        else if (l > 40)
            return seen;  // neither black nor white: not a picture of the clip
    }
    seen.index = index;
    seen.flash = Luma(frame.GetPixel(w / 2, h / 4)) > 200;
    return seen;
}

VideoFixture::VideoFixture() {
    folder = std::filesystem::temp_directory_path() /
             ("bs_video_" + std::to_string(::getpid()) + "_" + std::to_string(g_folders++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    VideoPlayer::SetWaitForPictures(true);
    engine->SetScreenSize(WIDTH, HEIGHT);
    Node* cameraNode = MakeNode("Main Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    Camera* camera = cameraNode->AddComponent<Camera>();
    camera->backgroundColor = {1, 0, 1, 1};  // magenta: neither a clip colour nor black or white
    Node* canvasNode = MakeNode("Canvas");
    canvasNode->AddComponent<Canvas>();
    Node* screenNode = MakeNode("Screen", canvasNode);
    screenNode->SetAnchorMin({0, 0});
    screenNode->SetAnchorMax({1, 1});
    screenNode->SetSizeDelta({0, 0});
    screen = screenNode->AddComponent<Image>();
    backend = std::make_unique<OffscreenBackend>(WIDTH, HEIGHT, 1);
    engine->Service<SceneRenderer>().Attach(backend.get());
    engine->Service<AudioSystem>().StartRecordingToMemory();
}

VideoFixture::~VideoFixture() {
    // The scene renderer was given a plain pointer to the backend, so it lets go first; then the
    // engine ends, and only then are the clip files deleted. The waiting flag is static and would
    // otherwise carry over into later tests.
    engine->Service<SceneRenderer>().Attach(nullptr);
    engine.reset();
    VideoPlayer::SetWaitForPictures(false);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::string VideoFixture::WriteClip(const std::string& name, const KnownClip& clip) {
    std::string path = (folder / name).string();
    clip.Write(path);
    return path;
}

VideoPlayer* VideoFixture::MakePlayer(const std::string& url) {
    Node* n = MakeNode("Video");
    auto* player = n->AddComponent<VideoPlayer>();
    player->SetPlayOnAwake(false);
    player->SetSource(VideoSource::Url);
    EXPECT_TRUE(player->SetUrl(url));
    player->SetTargetImage(screen);
    return player;
}

void VideoFixture::StepUntilPrepared(VideoPlayer* player, int limit) {
    for (int i = 0; i < limit && !player->IsPrepared() && !player->HasError(); ++i) Step();
}

}  // namespace bs::test
