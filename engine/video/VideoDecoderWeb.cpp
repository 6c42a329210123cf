// The page's VideoDecoder: the browser's own video element decodes the clip (web/media/
// library_video.js). The header is read here (Mp4Header), the sound track is decoded by the browser
// into the mixer's format and plays through the mixer like the desktop's; each frame the element's
// current picture is copied into one of two bitmaps the target's texture shows. The element plays
// muted on its own clock and is put back on the game's when they drift apart.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <cmath>
#include <map>

#include "engine/audio/AudioFormat.h"
#include "engine/video/Mp4Header.h"
#include "engine/video/VideoDecoder.h"

extern "C" {
int bs_video_create(const char* path, int looping);
void bs_video_destroy(int id);
int bs_video_sound_frames(int id);
void bs_video_copy_sound(int id, float* out, int frames);
// Puts the element on `seconds` (seeking when it is further off than `slack`), keeps it playing, and
// copies its current picture into `pixels` when it has a new one: its time in seconds, -1 if none.
double bs_video_picture(int id, double seconds, double slack, uint8_t* pixels, int width, int height, int play);
void bs_video_restart(int id);
void bs_video_set_looping(int id, int looping);
}

namespace bs {

namespace {
std::map<int, VideoDecoder*>& Live() {
    static std::map<int, VideoDecoder*> live;
    return live;
}
std::string LocalPath(const std::string& location) {
    return location.rfind("file://", 0) == 0 ? location.substr(7) : location;
}
}  // namespace

VideoDecoder::VideoDecoder(std::string location, bool looping) : _location(std::move(location)), _looping(looping) {
    std::string path = LocalPath(_location);
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        Fail("the page plays downloaded or shipped clips only, not a stream");
        return;
    }
    std::string error;
    if (!Mp4Header::Read(path, true, _info, error)) {
        Fail(error);
        return;
    }
    for (Bitmap& b : _webPictures) b.Resize(_info.width, _info.height);
    _webId = bs_video_create(path.c_str(), looping ? 1 : 0);
    if (_webId <= 0) {
        _webId = 0;
        Fail("the browser cannot play MP4 video");
        return;
    }
    Live()[_webId] = this;
}

VideoDecoder::~VideoDecoder() {
    if (_webId) {
        Live().erase(_webId);
        bs_video_destroy(_webId);
    }
}

void VideoDecoder::Fail(const std::string& error) {
    _error = error;
    _state.store(State::Failed, std::memory_order_release);
}

void VideoDecoder::WebReady(bool ok, const std::string& error) {
    if (GetState() != State::Preparing) return;
    if (!ok) {
        Fail(error);
        return;
    }
    if (_info.hasAudio) {
        // Laid on the pictures' time line, cut or padded to the clip's length as on the desktop.
        const int64_t frames = int64_t(std::llround(_info.Length() * MIXER_RATE));
        std::vector<float> samples(size_t(frames) * MIXER_CHANNELS, 0.0f);
        const int decoded = bs_video_sound_frames(_webId);
        if (decoded > 0) bs_video_copy_sound(_webId, samples.data(), int(std::min<int64_t>(decoded, frames)));
        _sound = AudioClip::Create(_location, std::move(samples), MIXER_CHANNELS, MIXER_RATE);
    }
    _state.store(State::Prepared, std::memory_order_release);
}

const Bitmap* VideoDecoder::PickDue(int64_t due, int64_t& index, bool) {
    if (GetState() != State::Prepared) return nullptr;
    const double rate = _info.frameRate;
    const int64_t frames = _info.frameCount;
    const int64_t loop = frames > 0 ? due / frames : 0;
    const double seconds = double(due - loop * frames) / rate;
    Bitmap& next = _webPictures[size_t(_webBitmap ^ 1)];
    const double at = bs_video_picture(_webId, seconds, 0.25, next.Pixels().data(), next.Width(), next.Height(), 1);
    if (at >= 0) {
        _webBitmap ^= 1;
        _webShown = loop * frames + std::min<int64_t>(frames - 1, int64_t(std::floor(at * rate + 1e-3)));
        if (_webShown > due) _webShown = due;
        ++_decoded;
    }
    if (_webShown < 0) return nullptr;
    index = _webShown;
    return &_webPictures[size_t(_webBitmap)];
}

bool VideoDecoder::HasDue(int64_t, bool) {
    if (GetState() != State::Prepared) return false;
    if (_webShown >= 0) return true;
    // The first picture, taken while the element still stands at the start.
    Bitmap& next = _webPictures[size_t(_webBitmap ^ 1)];
    if (bs_video_picture(_webId, 0, 1e9, next.Pixels().data(), next.Width(), next.Height(), 0) < 0) return false;
    _webBitmap ^= 1;
    _webShown = 0;
    ++_decoded;
    return true;
}

// A page cannot wait: the element gets there in its own time.
void VideoDecoder::WaitPrepared() {}
void VideoDecoder::WaitFor(int64_t) {}

void VideoDecoder::Restart(int64_t, bool keepShown) {
    if (_webId) bs_video_restart(_webId);
    if (!keepShown) _webShown = -1;
}

void VideoDecoder::SetLooping(bool looping) {
    _looping = looping;
    if (_webId) bs_video_set_looping(_webId, looping ? 1 : 0);
}

VideoDecoder::Counters VideoDecoder::GetCounters() { return {_decoded, 0}; }

bool VideoDecoder::RanOn(std::thread::id) { return false; }

}  // namespace bs

// The element's answer: the clip and its sound are ready (ok) or cannot play (the reason).
extern "C" EMSCRIPTEN_KEEPALIVE void bs_web_video_ready(int id, int ok, const char* error) {
    auto it = bs::Live().find(id);
    if (it != bs::Live().end()) it->second->WebReady(ok != 0, error ? error : "");
}
#endif  // __EMSCRIPTEN__
