/*
 * Builds two short demo clips from scene descriptions and encodes them as video with sound. A
 * scene lists a background and musicians with place, size, entry time and pan; the renderer's
 * constructor loads their rigs and loops, and both the pictures and the sound read that same list,
 * so sight and sound share the entry times. Each picture is drawn at SUPERSAMPLE times the clip's
 * size and averaged down. The sound is mixed in one go, and the writer gets it before the first
 * picture.
 */
#include "tools/video/ClipScenes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioFormat.h"
#include "engine/content/WavFile.h"
#include "engine/math/Mathf.h"
#include "engine/render/OffscreenBackend.h"
#include "engine/rig/RigParser.h"
#include "engine/rig/RigPose.h"
#include "engine/rig/RigTessellator.h"
#include "engine/video/ffmpeg/VideoWriter.h"

namespace bs::videogen {
namespace {

// Pictures are drawn at twice the size and averaged down, so rig edges come out smooth.
constexpr int SUPERSAMPLE = 2;
// Also the time the floor shadow takes to reach full strength.
constexpr float POP_SECONDS = 0.35f;
constexpr float FADE_IN_SECONDS = 0.015f;
constexpr float MASTER_GAIN = 1.0f;  // the band as loud as on a stage; tanh keeps the peaks in
// An index into the rig's animations; a rig with fewer than two stands in its setup pose instead.
constexpr int PLAYING_ANIMATION = 1;

// Eases 0 to 1 with an overshoot: the value passes 1, peaks near 1.10 at t = 0.58 and settles back
// to exactly 1 at t = 1. Callers clamp t to 1, since the cubic keeps growing beyond it.
float OutBack(float t) {
    const float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

// Averages each SUPERSAMPLE-square block into one opaque pixel. Adding n / 2 before dividing
// rounds to nearest: four values summing to 7 give (7 + 2) / 4 = 2, not 1.
Bitmap Downsample(const Bitmap& big) {
    Bitmap small(big.Width() / SUPERSAMPLE, big.Height() / SUPERSAMPLE);
    const int n = SUPERSAMPLE * SUPERSAMPLE;
    for (int y = 0; y < small.Height(); ++y)
        for (int x = 0; x < small.Width(); ++x) {
            int sum[4] = {};
            for (int dy = 0; dy < SUPERSAMPLE; ++dy)
                for (int dx = 0; dx < SUPERSAMPLE; ++dx) {
                    Rgba8 p = big.GetPixel(x * SUPERSAMPLE + dx, y * SUPERSAMPLE + dy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            small.SetPixel(
                x, y,
                {uint8_t((sum[0] + n / 2) / n), uint8_t((sum[1] + n / 2) / n), uint8_t((sum[2] + n / 2) / n), 255});
        }
    return small;
}

}  // namespace

ClipScene IntroScene() {
    ClipScene s;
    s.fileName = "Intro.mp4";
    s.background = "NewYork.png";
    s.width = 1280;
    s.height = 720;
    s.frameRate = 30;
    s.frames = 120;  // 4 s: two bars of the song
    const char* band[] = {"DrummerBoy", "Kontrabas", "Pianino", "Elektrogitara", "YellowKlarnet", "Truba"};
    const int count = int(std::size(band));
    for (int i = 0; i < count; ++i) {
        ClipMusician m;
        m.name = band[i];
        // Spreads the band evenly from 0.14 to 0.86 of the width, and pan below follows from -0.6
        // to 0.6, so each is heard where it stands. Dividing by count - 1 needs at least two
        // musicians.
        m.x = 0.14f + 0.72f * float(i) / float(count - 1);
        m.y = 0.9f;
        m.scale = 0.95f;
        m.enter = 0.5f * float(i);  // one per beat at 120 BPM
        m.pan = -0.6f + 1.2f * float(i) / float(count - 1);
        s.musicians.push_back(m);
    }
    return s;
}

ClipScene PromoScene() {
    ClipScene s;
    s.fileName = "Promo.mp4";
    s.background = "Sea.png";
    s.width = 640;
    s.height = 360;
    s.frameRate = 30;
    s.frames = 90;  // 3 s
    s.fadeOut = 0.3f;
    // The values follow ClipMusician's field order: name, x, y, scale, enter, pan.
    s.musicians = {{"PinkArfa", 0.34f, 0.92f, 1.2f, 0.0f, -0.3f}, {"Tuba", 0.66f, 0.92f, 1.2f, 0.5f, 0.3f}};
    return s;
}

struct ClipRenderer::Impl {
    struct Player {
        ClipMusician musician;
        RigPose pose;
        std::vector<int16_t> loop;
    };
    std::unique_ptr<OffscreenBackend> backend;
    TextureId background = 0;
    std::vector<Player> players;
    DrawList list;
};

// Loads everything up front and throws on the first asset that fails, so Picture and Sound can
// rely on complete players.
ClipRenderer::ClipRenderer(const std::filesystem::path& assets, ClipScene scene, const std::filesystem::path& sounds)
    : _scene(std::move(scene)), _impl(std::make_unique<Impl>()) {
    _impl->backend = std::make_unique<OffscreenBackend>(_scene.width * SUPERSAMPLE, _scene.height * SUPERSAMPLE, 2);
    BitmapResult bg = Bitmap::LoadPng((assets / "sprites/backgrounds" / _scene.background).string());
    if (!bg) throw std::runtime_error(bg.error().message);
    _impl->background = _impl->backend->CreateTexture(*bg);
    for (const ClipMusician& m : _scene.musicians) {
        RigLoadResult rig = LoadRigFile(assets / "rigs" / (m.name + ".json"));
        if (!rig) throw std::runtime_error(rig.error().message);
        Impl::Player p{
            m, RigPose(*rig),
            OrThrow(content::ReadWav((sounds.empty() ? assets : sounds) / "audio/loops" / (m.name + ".wav"))).samples};
        // Sound takes positions modulo the loop's length, which would divide by zero here.
        if (p.loop.empty()) throw std::runtime_error(m.name + ": the loop is empty");
        _impl->players.push_back(std::move(p));
    }
}

// Defined here because unique_ptr can only delete Impl where its type is complete.
ClipRenderer::~ClipRenderer() = default;

Bitmap ClipRenderer::Picture(int i) {
    Impl& m = *_impl;
    const float t = float(i) / float(_scene.frameRate);
    const float w = float(_scene.width * SUPERSAMPLE), h = float(_scene.height * SUPERSAMPLE);
    m.backend->BeginFrame({0, 0, 0, 1});
    m.list.Clear();
    m.list.SetTexture(m.background);
    const Color white = Color::White();
    m.list.AddQuad({{0, 0}, white, {0, 0}}, {{w, 0}, white, {1, 0}}, {{w, h}, white, {1, 1}}, {{0, h}, white, {0, 1}});
    m.backend->Draw(m.list);
    // Scales are given for a 720-pixel-high picture: the intro's 1440-pixel target gives 2, the
    // promo's 720 gives 1.
    const float pixelsPerUnit = h / 720.0f;
    for (Impl::Player& p : m.players) {
        const float age = t - p.musician.enter;
        if (age < 0) continue;
        // The clamp holds the size at 1 once the pop is over.
        const float pop = OutBack(std::min(1.0f, age / POP_SECONDS));
        const RigData& data = *p.pose.Data();
        if (data.AnimationCount() > PLAYING_ANIMATION)
            p.pose.Sample(data.Animations()[PLAYING_ANIMATION], age, true);
        else
            p.pose.SetToSetupPose(), p.pose.UpdateWorld();
        const float ox = p.musician.x * w, oy = p.musician.y * h;
        m.list.Clear();
        // A floor shadow grows with the musician, so the feet read as standing.
        const Color shadow{0, 0, 0, 0.18f * std::min(1.0f, age / POP_SECONDS)};
        // An ellipse as a fan of 24 triangles. Only its width follows the pop; the height is fixed
        // by the musician's scale.
        for (int k = 0; k < 24; ++k) {
            const float a0 = 2 * PI * float(k) / 24, a1 = 2 * PI * float(k + 1) / 24;
            const float rx = 80 * pixelsPerUnit * p.musician.scale * pop, ry = 12 * pixelsPerUnit * p.musician.scale;
            uint32_t v0 = m.list.AddVertex({{ox, oy}, shadow, {}});
            uint32_t v1 = m.list.AddVertex({{ox + std::cos(a0) * rx, oy + std::sin(a0) * ry}, shadow, {}});
            uint32_t v2 = m.list.AddVertex({{ox + std::cos(a1) * rx, oy + std::sin(a1) * ry}, shadow, {}});
            m.list.AddTriangle(v0, v1, v2);
        }
        RigDrawParams params;
        const float s = pixelsPerUnit * p.musician.scale * pop;
        // The negative y scale turns the rig's upward axis into the picture's downward one, and
        // the offset puts the rig's origin at the feet position.
        params.rigToPixels = {s, 0, 0, -s, ox, oy};
        params.color = {1, 1, 1, std::min(1.0f, age / 0.12f)};
        // Appended after the shadow in the same list, so the musician covers it.
        TessellateRig(p.pose, params, m.list);
        m.backend->Draw(m.list);
    }
    return Downsample(m.backend->Target());
}

// Mixes interleaved stereo: 120 pictures at 30 per second and 48 kHz make 192000 frames, or 384000
// floats.
std::vector<float> ClipRenderer::Sound() const {
    const int64_t frames = int64_t(_scene.frames) * MIXER_RATE / _scene.frameRate;
    std::vector<float> out(size_t(frames) * 2, 0.0f);
    for (const Impl::Player& p : _impl->players) {
        // Maps pan -1..1 to 0..90 degrees, so the squares of both gains add up to 1: the centre
        // gives about 0.707 each, -1 the left side alone.
        const double angle = (double(p.musician.pan) + 1) * PI / 4;  // equal power
        const float left = float(std::cos(angle)), right = float(std::sin(angle));
        const int64_t start = int64_t(std::llround(double(p.musician.enter) * MIXER_RATE));
        const int64_t fade = int64_t(FADE_IN_SECONDS * MIXER_RATE);
        const int64_t length = int64_t(p.loop.size());
        for (int64_t n = std::max<int64_t>(start, 0); n < frames; ++n) {
            // Every loop runs from the song's start, so a musician joins in step with the others.
            float v = float(p.loop[size_t(n % length)]) / 32768.0f;
            // A musician usually enters in the middle of its loop, where a sudden start would
            // click; the gain climbs from 0 over about 720 frames.
            if (n - start < fade) v *= float(n - start) / float(fade);
            out[size_t(n) * 2] += v * left;
            out[size_t(n) * 2 + 1] += v * right;
        }
    }
    const int64_t fadeOut = int64_t(_scene.fadeOut * MIXER_RATE);
    for (int64_t n = 0; n < frames; ++n) {
        float g = MASTER_GAIN;
        // With a fade of 0 this is never true, so nothing is divided by zero.
        if (frames - n < fadeOut) g *= float(frames - n) / float(fadeOut);
        for (int c = 0; c < 2; ++c) {
            float& s = out[size_t(n) * 2 + size_t(c)];
            // The gain and fade go in before the curve, which bends loud sums most: 0.1 stays
            // about 0.1, while 2.0 becomes 0.96.
            s = std::tanh(s * g);  // a soft ceiling: the summed band never clips
        }
    }
    return out;
}

// The renderer comes first, so a missing asset throws before the folder or the video is created.
// Writer failures come back as false with a text and are rethrown with the path in front.
void WriteClip(const std::filesystem::path& assets, const ClipScene& scene, const std::filesystem::path& sounds) {
    ClipRenderer renderer(assets, scene, sounds);
    std::filesystem::create_directories(assets / "video");
    const std::string path = (assets / "video" / scene.fileName).string();
    VideoWriter writer;
    std::string error;
    VideoWriterOptions options{.width = scene.width, .height = scene.height, .frameRate = scene.frameRate};
    if (!writer.Open(path, options, error) || !writer.AddSound(renderer.Sound(), error))
        throw std::runtime_error(path + ": " + error);
    for (int i = 0; i < scene.frames; ++i)
        if (!writer.AddFrame(renderer.Picture(i), error)) throw std::runtime_error(path + ": " + error);
    if (!writer.Finish(error)) throw std::runtime_error(path + ": " + error);
}

}  // namespace bs::videogen
