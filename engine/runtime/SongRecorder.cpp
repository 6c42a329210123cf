#include "engine/runtime/SongRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SongFile.h"
#include "engine/audio/SongLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/runtime/SceneRenderer.h"

namespace bs {
namespace {
std::string LocalDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

MixTap* FindTap() {
    auto* audio = Engine::Current().FindService<AudioSystem>();
    return audio ? &audio->Tap() : nullptr;
}
}  // namespace

// A finished recording on its way to the disk, in steps: the picture, the sound a slice at a time, the
// write. A desktop runs the steps on a thread of its own; a page (no threads) one step per frame.
struct SongRecorder::Job {
    static constexpr size_t SLICE_FRAMES = 4096;  // a few milliseconds of a page's frame per step

    std::vector<float> samples;
    SongTags tags;
    Bitmap picture;
    std::atomic<bool> done{false};
    bool kept = false;
    std::string path;
    int64_t startFrame = -1;
    std::thread worker;
    std::unique_ptr<SongEncoder> encoder;
    size_t fed = 0;  // frames

    // One step; true once the song is written (or given up).
    bool Step() {
        try {
            if (!encoder) {
                if (!picture.Empty()) tags.picture = Shrink(picture, THUMBNAIL_WIDTH).EncodePng();
                encoder = std::make_unique<SongEncoder>(48000, tags);
                return false;
            }
            const size_t frames = samples.size() / 2;
            if (fed < frames) {
                const size_t n = std::min(SLICE_FRAMES, frames - fed);
                encoder->Feed(std::span<const float>(samples).subspan(fed * 2, n * 2));
                fed += n;
                return false;
            }
            kept = SongLibrary::Save(encoder->Finish(), &path);
        } catch (const std::exception& e) {
            Log::Warning(std::string("recordings: the song was not kept: ") + e.what());
            kept = false;
        }
        done.store(true);
        return true;
    }
    void Run() {
        while (!Step()) {
        }
    }
};

SongRecorder::SongRecorder() : _clock(LocalDate) {}

SongRecorder::~SongRecorder() { WaitForSave(); }

bool SongRecorder::Start(const std::string& stage, double seconds) {
    if (_recording) return false;
    MixTap* tap = FindTap();
    if (!tap || !(seconds > 0)) return false;
    _stage = stage;
    _date = _clock ? _clock() : LocalDate();
    _picture = Bitmap();
    // The stage as it is now, drawn once more for the picture.
    if (auto* renderer = Engine::Current().FindService<SceneRenderer>(); renderer && renderer->Backend()) {
        renderer->RenderFrame();
        Bitmap frame;
        if (renderer->Backend()->ReadPixels(frame)) _picture = std::move(frame);
    }
    tap->Arm(int64_t(std::llround(seconds * 48000)));
    _recording = true;
    _startFrame = -1;
    return true;
}

float SongRecorder::Progress() const {
    if (!_recording) return 0;
    MixTap* tap = FindTap();
    if (!tap || tap->Capacity() <= 0) return 0;
    return std::clamp(float(double(tap->Frames()) / double(tap->Capacity())), 0.0f, 1.0f);
}

int64_t SongRecorder::Frames() const {
    MixTap* tap = FindTap();
    return _recording && tap ? tap->Frames() : 0;
}

void SongRecorder::Stop() {
    if (_recording) Finish();
}

void SongRecorder::Finish() {
    _recording = false;
    MixTap* tap = FindTap();
    if (!tap) return;
    tap->Disarm();
    _startFrame = tap->StartFrame();
    std::vector<float> samples = tap->TakeSamples();
    // A second tap straight after the first (a child's double tap) keeps nothing, so it never pushes
    // an older song out.
    if (samples.size() < size_t(MIN_SECONDS * 48000) * 2) {
        Log::Info("recordings: under a second, not kept");
        return;
    }
    WaitForSave();  // one song on its way at a time
    _job = std::make_unique<Job>();
    _job->samples = std::move(samples);
    _job->tags = {_stage, _date, {}};
    _job->picture = std::move(_picture);
    _job->startFrame = _startFrame;
#ifndef __EMSCRIPTEN__
    _job->worker = std::thread([job = _job.get()] { job->Run(); });
#endif
}

void SongRecorder::Collect() {
    if (!_job || !_job->done.load()) return;
    if (_job->worker.joinable()) _job->worker.join();
    (_job->kept ? _kept : _lost)++;
    if (_job->kept) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", double(_job->samples.size()) / 2 / 48000);
        Log::Info("recordings: kept " + _job->path + " (" + seconds + " s from mixer frame " +
                  std::to_string(_job->startFrame) + ")");
    }
    _job.reset();
}

void SongRecorder::WaitForSave() {
    if (!_job) return;
    if (_job->worker.joinable())
        _job->worker.join();
    else if (!_job->done.load())
        _job->Run();
    Collect();
}

void SongRecorder::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::EndOfFrame) return;
    // After the audio hand-over: offline, this frame's block has just been copied.
    if (_recording) {
        MixTap* tap = FindTap();
        if (tap && _startFrame < 0) _startFrame = tap->StartFrame();
        if (tap && tap->Full()) Finish();
    }
    // Without a thread of its own the song goes a step a frame.
    if (_job && !_job->worker.joinable() && !_job->done.load()) _job->Step();
    Collect();
}

Bitmap SongRecorder::Shrink(const Bitmap& frame, int width) {
    if (frame.Empty() || width <= 0) return {};
    const int w = std::min(width, frame.Width());
    const int h = std::max(1, int(std::lround(double(frame.Height()) * w / frame.Width())));
    Bitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * frame.Height() / h, y1 = std::max(y0 + 1, (y + 1) * frame.Height() / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * frame.Width() / w, x1 = std::max(x0 + 1, (x + 1) * frame.Width() / w);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const Rgba8 p = frame.GetPixel(sx, sy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                }
            const uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
            out.SetPixel(x, y, {uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255});
        }
    }
    return out;
}

}  // namespace bs
