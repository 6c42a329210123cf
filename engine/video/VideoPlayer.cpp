#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/StreamTexture.h"

namespace bs {

// Skeleton: the decoding worker arrives with the next commit.
struct VideoPlayer::Impl {
    bool prepared = false;
    bool playing = false;
    bool paused = false;
    double time = 0;
};

VideoPlayer::VideoPlayer() : _texture(std::make_shared<StreamTexture>()), _impl(std::make_unique<Impl>()) {}
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetSource(VideoSource source) {
    if (source == _source) return;
    _source = source;
    Reset();
}

void VideoPlayer::SetClip(std::string assetPath) {
    if (assetPath == _clip) return;
    _clip = std::move(assetPath);
    Reset();
}

bool VideoPlayer::IsAcceptedUrl(std::string_view url) {
    if (url.empty()) return false;
    if (url.front() == '/') return true;
    for (std::string_view scheme : {"file://", "http://", "https://"})
        if (url.substr(0, scheme.size()) == scheme && url.size() > scheme.size()) return true;
    return false;
}

bool VideoPlayer::SetUrl(std::string url) {
    if (!IsAcceptedUrl(url)) return false;
    if (url != _url) {
        _url = std::move(url);
        Reset();
    }
    return true;
}

void VideoPlayer::SetLooping(bool loop) { _isLooping = loop; }
void VideoPlayer::SetVolume(float volume) { _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }
void VideoPlayer::SetMute(bool mute) { _mute = mute; }

Image* VideoPlayer::TargetImage() const {
    if (Image* image = _targetImage.Get()) return image;
    return GetComponent<Image>();
}

void VideoPlayer::SetTargetImage(Image* image) { _targetImage = image; }

void VideoPlayer::Prepare() {}
bool VideoPlayer::IsPrepared() const { return _impl->prepared; }
void VideoPlayer::Play() { _impl->playing = true; }
void VideoPlayer::Pause() { _impl->paused = _impl->playing; }
void VideoPlayer::Stop() {
    _impl->playing = false;
    _impl->paused = false;
    _impl->time = 0;
}
bool VideoPlayer::IsPlaying() const { return _impl->playing && !_impl->paused && _impl->prepared; }
bool VideoPlayer::IsPaused() const { return _impl->paused; }

double VideoPlayer::Length() const { return 0; }
int64_t VideoPlayer::FrameCount() const { return 0; }
double VideoPlayer::FrameRate() const { return 0; }
int VideoPlayer::Width() const { return 0; }
int VideoPlayer::Height() const { return 0; }
bool VideoPlayer::HasAudio() const { return false; }
double VideoPlayer::Time() const { return _impl->time; }
int64_t VideoPlayer::Frame() const { return -1; }
VideoPlayerStats VideoPlayer::Stats() const { return {}; }
bool VideoPlayer::DecoderRanOn(std::thread::id) const { return false; }

void VideoPlayer::Awake() {}
void VideoPlayer::OnEnable() {
    if (_playOnAwake) Play();
}
void VideoPlayer::OnDisable() { Stop(); }
void VideoPlayer::Update() {}
void VideoPlayer::OnDestroy() { Stop(); }

void VideoPlayer::Reset() {
    Stop();
    _impl->prepared = false;
    _error.clear();
}
void VideoPlayer::Fail(const std::string& reason) { _error = reason; }
void VideoPlayer::StartClock() {}
void VideoPlayer::ShowDueFrame() {}
void VideoPlayer::ApplyToTarget(bool) {}
std::string VideoPlayer::SourcePath(std::string&) const { return {}; }
std::string VideoPlayer::SourceName() const { return _source == VideoSource::Url ? _url : _clip; }

void VideoPlayer::Describe(ComponentTypeBuilder<VideoPlayer>& t) {
    t.Field("source", &VideoPlayer::_source)
        .Field("clip", &VideoPlayer::_clip)
        .Field("url", &VideoPlayer::_url)
        .Field("playOnAwake", &VideoPlayer::_playOnAwake)
        .Field("isLooping", &VideoPlayer::_isLooping)
        .Field("volume", &VideoPlayer::_volume)
        .Field("mute", &VideoPlayer::_mute)
        .Field("targetImage", &VideoPlayer::_targetImage)
        .Field("prepareCompleted", &VideoPlayer::prepareCompleted)
        .Field("loopPointReached", &VideoPlayer::loopPointReached)
        .Field("errorReceived", &VideoPlayer::errorReceived)
        .Method("Prepare", &VideoPlayer::Prepare)
        .Method("Play", &VideoPlayer::Play)
        .Method("Pause", &VideoPlayer::Pause)
        .Method("Stop", &VideoPlayer::Stop);
}

void RegisterVideoComponents() {
    ComponentRegistry::Register<VideoPlayer>("VideoPlayer", [](auto& t) { VideoPlayer::Describe(t); });
}

}  // namespace bs
