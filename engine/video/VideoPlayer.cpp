/*
 * Plays a clip by running a clock and showing, on each Update, the newest decoded picture that
 * clock makes due. Play creates the decoder, whose worker prepares the clip; once it is prepared,
 * Update starts clock and sound together, and on later frames corrects the clock from the mixer,
 * advances it and hands the due picture to the target image through one stream texture. Clock and
 * picture indices run on across loops, and loopsDone turns the clock back into a position in the
 * clip. Stop returns to the start but keeps the decoder; Reset drops it as well.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/StreamTexture.h"
#include "engine/video/VideoDecoder.h"

namespace bs {
namespace {

// Null without a current engine; callers then leave out the sound and the pictures go on.
Mixer* EngineMixer() {
    if (!Engine::HasCurrent()) return nullptr;
    return &Engine::Current().Service<AudioSystem>().GetMixer();
}

// One switch for every player in the process: when set, each step blocks until its picture is
// ready instead of showing what has arrived.
std::atomic<bool> g_waitForPictures{false};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The playback state behind the component. A pause keeps wantPlay and clears running, so resuming
// goes through StartClock again from the clock's old position.
struct VideoPlayer::Impl {
    std::unique_ptr<VideoDecoder> decoder;
    bool announced = false;  // prepareCompleted raised for this decoder

    // The header of a VideoClip source, read on the first question about the clip.
    mutable bool probed = false;
    // Kept apart from probed so that a header that could not be read is not tried again until
    // Reset.
    mutable bool probeOk = false;
    mutable VideoInfo probe;

    bool wantPlay = false;  // Play called, not stopped, paused, failed or ended
    bool paused = false;
    bool running = false;  // the clock is running (the first picture was due and ready)
    bool atEnd = false;    // a clip that does not loop played out; Play starts again
    bool startedThisFrame = false;
    double clock = 0;       // seconds since the first picture, across loops
    int64_t loopsDone = 0;  // loop ends reported
    int64_t shown = -1;     // index of the picture on the target, across loops
    const Bitmap* picture = nullptr;
    VoiceHandle voice;
    uint64_t heardFrames = 0;  // the mixer's rendered frames at the last look
    double startDt = 0;        // the start frame's length: the sound runs that far ahead of the clock
    int64_t shownFrames = 0;

    // The prepared decoder's figures go before the probed ones. They are not touched while it is
    // still preparing, because the worker writes them then. The pointer is good only until the
    // next Reset.
    const VideoInfo* Known() const {
        if (decoder && decoder->GetState() == VideoDecoder::State::Prepared) return &decoder->Info();
        return probed && probeOk ? &probe : nullptr;
    }
};

VideoPlayer::VideoPlayer() : _texture(std::make_shared<StreamTexture>()), _impl(std::make_unique<Impl>()) {}

VideoPlayer::~VideoPlayer() {
    if (_impl && _impl->voice)
        if (Mixer* m = EngineMixer()) m->Stop(_impl->voice);
}

// --- source and settings ---

void VideoPlayer::SetSource(VideoSource source) {
    if (source == _source) return;
    _source = source;
    Reset();
}

void VideoPlayer::SetClip(std::string assetPath) {
    if (assetPath == _clip) return;
    _clip = std::move(assetPath);
    // A clip set while the source is a URL is only stored; playback goes on undisturbed.
    if (_source == VideoSource::VideoClip) Reset();
}

bool VideoPlayer::IsAcceptedUrl(std::string_view url) {
    // A zero byte inside the text would end the path early wherever it is passed on as a C string.
    if (url.find('\0') != std::string_view::npos) return false;
    // "/" alone names no file and is refused; "/a.mp4" passes.
    if (!url.empty() && url.front() == '/') return url.size() > 1;
    for (std::string_view scheme : {"file:///", "http://", "https://"})
        if (StartsWith(url, scheme) && url.size() > scheme.size()) return true;
    return false;
}

bool VideoPlayer::SetUrl(std::string url) {
    // A refused URL leaves the old one and its playback alone. An accepted one resets the player
    // even when it equals the current URL, unlike SetClip.
    if (!IsAcceptedUrl(url)) return false;
    _url = std::move(url);
    if (_source == VideoSource::Url) Reset();
    return true;
}

void VideoPlayer::SetLooping(bool loop) {
    // Decoder and voice must both be told, or one would wrap at the clip's end while the other
    // stops.
    _isLooping = loop;
    if (_impl->decoder) _impl->decoder->SetLooping(loop);
    if (_impl->voice)
        if (Mixer* m = EngineMixer()) m->SetLoop(_impl->voice, loop);
}

void VideoPlayer::SetVolume(float volume) {
    // clamp would let NaN through, so anything not finite becomes silence, infinity included.
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (_impl->voice)
        if (Mixer* m = EngineMixer()) m->SetVolume(_impl->voice, _volume);
}

void VideoPlayer::SetMute(bool mute) {
    _mute = mute;
    if (_impl->voice)
        if (Mixer* m = EngineMixer()) m->SetMute(_impl->voice, mute);
}

Image* VideoPlayer::TargetImage() const {
    if (Image* image = _targetImage.Get()) return image;
    return GetComponent<Image>();
}

void VideoPlayer::SetTargetImage(Image* image) {
    // The old image must let go of the stream before the target changes. This also forgets the
    // current picture, so the next ShowDueFrame puts it on the new image even if its index is the
    // same.
    ApplyToTarget(false);
    _targetImage = image;
}

// --- the clip ---

std::string VideoPlayer::SourceName() const { return _source == VideoSource::Url ? _url : _clip; }

// An empty result means failure, with the reason in `error`.
std::string VideoPlayer::SourcePath(std::string& error) const {
    if (_source == VideoSource::Url) {
        if (_url.empty()) {
            error = "no URL is set";
            return {};
        }
        // Checked again because the "url" field in Describe writes the member without passing
        // through SetUrl.
        if (!IsAcceptedUrl(_url)) {
            error = "the URL is neither an absolute path nor a file://, http:// or https:// address";
            return {};
        }
        return _url;
    }
    if (_clip.empty()) {
        error = "no clip is set";
        return {};
    }
    return Resources::Find(_clip, error);
}

double VideoPlayer::Length() const {
    const VideoInfo* info = _impl->Known();
    // Only an asset clip is probed, and only once; the length of a URL stays 0 until its decoder
    // is prepared.
    if (!info && _source == VideoSource::VideoClip && !_impl->probed && !HasError()) {
        // The container's header only: the length is known before the worker has prepared anything.
        _impl->probed = true;
        // The reason is dropped here: asking for a length does not put the player in error.
        std::string error;
        std::string path = SourcePath(error);
        _impl->probeOk = !path.empty() && VideoFile::ProbeHeader(path, _impl->probe, error);
        info = _impl->Known();
    }
    return info ? info->Length() : 0;
}

// True means that Length has nothing left to wait for, not that it is above 0: a failed player or
// an unreadable header counts as known too.
bool VideoPlayer::IsLengthKnown() const {
    if (_impl->Known() || HasError() || (_source == VideoSource::VideoClip && _impl->probed)) return true;
    if (g_waitForPictures) {
        VideoFile::HasDecoder();  // waits for the loading
        return true;
    }
    if (VideoFile::DecoderSettled()) return true;
    // Starts the load in the background; the caller asks again on a later frame.
    VideoFile::RequestDecoder();
    return false;
}

int64_t VideoPlayer::FrameCount() const {
    // Called for its side effect, the header probe that Known reads next. The getters down to
    // HasAudio do the same.
    Length();
    const VideoInfo* info = _impl->Known();
    return info ? info->frameCount : 0;
}

double VideoPlayer::FrameRate() const {
    Length();
    const VideoInfo* info = _impl->Known();
    return info ? info->frameRate : 0;
}

int VideoPlayer::Width() const {
    Length();
    const VideoInfo* info = _impl->Known();
    return info ? info->width : 0;
}

int VideoPlayer::Height() const {
    Length();
    const VideoInfo* info = _impl->Known();
    return info ? info->height : 0;
}

bool VideoPlayer::HasAudio() const {
    Length();
    const VideoInfo* info = _impl->Known();
    return info && info->hasAudio;
}

double VideoPlayer::Time() const {
    const VideoInfo* info = _impl->Known();
    if (!info || info->frameRate <= 0) return 0;
    if (_impl->atEnd) return info->Length();
    // With a 10 second clip, a clock of 23.5 and two loops done, this gives 3.5. At the end
    // loopsDone is already back to 0, hence the separate answer above.
    return std::max(0.0, _impl->clock - double(_impl->loopsDone) * info->Length());
}

int64_t VideoPlayer::Frame() const {
    const VideoInfo* info = _impl->Known();
    if (_impl->shown < 0 || !info || info->frameCount <= 0) return -1;
    // Picture 640 of a 300 picture clip is picture 40 of its loop.
    return _impl->shown % info->frameCount;
}

VideoPlayerStats VideoPlayer::Stats() const {
    VideoPlayerStats s;
    // Runs on through Stop and Reset, while the two counters below belong to the current decoder
    // and begin anew with the next one.
    s.shownFrames = _impl->shownFrames;
    if (_impl->decoder) {
        VideoDecoder::Counters c = _impl->decoder->GetCounters();
        s.decodedFrames = c.decoded;
        s.droppedFrames = c.dropped;
    }
    return s;
}

bool VideoPlayer::DecoderRanOn(std::thread::id thread) const { return _impl->decoder && _impl->decoder->RanOn(thread); }

// --- playback ---

void VideoPlayer::SetWaitForPictures(bool wait) { g_waitForPictures = wait; }
bool VideoPlayer::WaitsForPictures() { return g_waitForPictures; }

// Needs a prepared decoder. The small addition absorbs rounding: at 30 pictures a second, a clock
// a hair under 0.1 gives 2.9999999, which must count as picture 3 and not 2.
int64_t VideoPlayer::DueIndex() const {
    return int64_t(std::floor(_impl->clock * _impl->decoder->Info().frameRate + 1e-6));
}

void VideoPlayer::Prepare() {
    // An error stays until Reset, so a failed source is not opened again on each Play.
    if (_impl->decoder || HasError()) return;
    std::string error;
    std::string path = SourcePath(error);
    if (path.empty()) {
        Fail(error);
        return;
    }
    _impl->decoder = std::make_unique<VideoDecoder>(std::move(path), _isLooping);
}

bool VideoPlayer::IsPrepared() const {
    return _impl->decoder && _impl->decoder->GetState() == VideoDecoder::State::Prepared;
}

void VideoPlayer::Play() {
    if (HasError()) return;
    Impl& m = *_impl;
    if (m.atEnd) {
        // The texture shows a bitmap owned by the decoder, so it must be cleared before Restart
        // lets the worker write over that bitmap.
        ApplyToTarget(false);
        m.atEnd = false;
        m.clock = 0;
        m.loopsDone = 0;
        m.shown = -1;
        if (m.decoder) m.decoder->Restart();
    }
    m.wantPlay = true;
    m.paused = false;
    // Comes after wantPlay is set: a Prepare that fails runs Stop, which clears it again.
    if (!m.decoder) Prepare();
}

// Clock, picture and decoder stay as they are. The voice is ended, not held, and StartClock plays
// a new one from the clock's position.
void VideoPlayer::Pause() {
    Impl& m = *_impl;
    if (!m.wantPlay) return;
    m.paused = true;
    m.running = false;
    if (m.voice)
        if (Mixer* mixer = EngineMixer()) mixer->Stop(m.voice);
    m.voice = {};
}

void VideoPlayer::Stop() {
    Impl& m = *_impl;
    if (m.voice)
        if (Mixer* mixer = EngineMixer()) mixer->Stop(m.voice);
    m.voice = {};
    // Read before the flags are cleared. A decoder still standing at the first picture is not
    // restarted, which keeps the pictures it has already queued.
    const bool moved = m.running || m.shown >= 0 || m.atEnd;
    m.wantPlay = m.paused = m.running = m.atEnd = false;
    m.clock = 0;
    m.loopsDone = 0;
    m.shown = -1;
    ApplyToTarget(false);
    if (moved && m.decoder) m.decoder->Restart();
}

bool VideoPlayer::IsPlaying() const { return _impl->wantPlay && !_impl->paused && !HasError(); }

bool VideoPlayer::IsPaused() const { return _impl->paused; }

void VideoPlayer::Reset() {
    // Stop takes the decoder's bitmap off the texture, so it must run before the decoder is
    // destroyed, which also waits for the worker.
    Stop();
    _impl->decoder.reset();
    _impl->announced = false;
    _impl->probed = _impl->probeOk = false;
    _error.clear();
}

void VideoPlayer::Fail(const std::string& reason) {
    // The first reason wins, and later failures are ignored until Reset.
    if (HasError()) return;
    Stop();
    const std::string name = SourceName();
    _error = "VideoPlayer: cannot play \"" + (name.empty() ? std::string("(nothing)") : name) + "\": " + reason;
    // A missing decoder was already logged once by the module's loading; listeners are still told.
    if (!VideoFile::IsNoDecoder(reason)) Log::Error(_error, this);
    errorReceived.Invoke();
}

// Starts the clock (and the sound) once the picture for the current position is ready, so the first
// picture and the first sample come out in the same frame.
void VideoPlayer::StartClock() {
    Impl& m = *_impl;
    const VideoInfo& info = m.decoder->Info();
    const int64_t due = DueIndex();
    if (g_waitForPictures) m.decoder->WaitFor(due);
    // Nothing has changed yet at this point, so Update simply tries again next frame with the
    // clock standing still.
    if (!m.decoder->HasDue(due, g_waitForPictures)) return;
    m.running = true;
    m.startedThisFrame = true;
    m.startDt = double(Time::UnscaledDeltaTime());
    if (const ClipPtr& sound = m.decoder->Sound()) {
        if (Mixer* mixer = EngineMixer()) {
            const double length = info.Length();
            // After a pause the clock may be several loops in: 23.5 seconds into a 10 second clip
            // starts the sound at 3.5.
            const double at = length > 0 ? std::fmod(m.clock, length) : 0;
            m.voice = mixer->Play(sound, {.loop = _isLooping, .volume = _volume, .mute = _mute, .startTime = at});
            m.heardFrames = mixer->RenderedFrames();
        }
    }
}

// The sound runs on the sound card's clock and the picture on the frame loop's. Should they drift
// more than a picture and a half apart (a stalled device, a long run), the picture jumps to the
// sound: a picture repeated or skipped is less noticeable than lips and music out of step.
void VideoPlayer::FollowSound() {
    Impl& m = *_impl;
    Mixer* mixer = m.voice ? EngineMixer() : nullptr;
    if (!mixer || !mixer->IsPlaying(m.voice)) return;
    const uint64_t rendered = mixer->RenderedFrames();
    // An unchanged count means no sound was rendered since the last look, so its position is stale
    // and would show a drift that is not there.
    const bool flowing = rendered != m.heardFrames;
    m.heardFrames = rendered;
    if (!flowing) return;
    const VideoInfo& info = m.decoder->Info();
    const double length = info.Length();
    if (length <= 0) return;
    // The sound published so far ends where the previous frame's audio ended: the clock before this
    // frame's step, plus the start frame's audio (rendered while the first picture showed).
    const double expected = m.clock + m.startDt;
    double drift = mixer->TimeSeconds(m.voice) - std::fmod(expected, length);
    // Near the loop's end one side may have wrapped and the other not: with 10 seconds, sound at
    // 0.1 and clock at 9.9 give -9.8, which is really +0.2.
    if (drift > length / 2)
        drift -= length;
    else if (drift < -length / 2)
        drift += length;
    // At 24 pictures a second the limit is 0.0625 seconds; at 60 it would be 0.025, so the floor
    // of 0.05 applies.
    if (std::fabs(drift) <= std::max(1.5 / info.frameRate, 0.05)) return;
    m.clock = std::max(0.0, m.clock + drift);
    if (drift < 0) {
        // Back in time: the pictures queued are all too late, decode again from the loop's start.
        const int64_t frames = info.frameCount;
        // With 300 pictures and 640 due, this is loop 2 and decoding begins again at index 600.
        const int64_t loop = frames > 0 ? DueIndex() / frames : 0;
        // A jump back over a loop's end takes that loop back, so its end is reported again when
        // the clock passes it once more.
        m.loopsDone = std::min(m.loopsDone, loop);
        // The shown picture stays reserved, so the target does not go blank while the worker
        // catches up.
        m.decoder->Restart(loop * frames, true);
    }
}

void VideoPlayer::ShowDueFrame() {
    Impl& m = *_impl;
    const VideoInfo& info = m.decoder->Info();
    const int64_t frames = info.frameCount;
    int64_t due = DueIndex();
    // Counted from loopsDone because looping may be switched off midway: with 300 pictures and two
    // loops done the end is at 900, and the last picture to show is 899.
    const bool ending = !_isLooping && due >= (m.loopsDone + 1) * frames;
    if (ending) due = (m.loopsDone + 1) * frames - 1;
    if (g_waitForPictures) m.decoder->WaitFor(due);

    int64_t index = -1;
    const Bitmap* picture = m.decoder->PickDue(due, index, g_waitForPictures);
    // Both are compared: a bitmap is reused for later pictures, and after a cleared target the
    // same index has to be shown again.
    if (picture && (picture != m.picture || index != m.shown)) {
        m.picture = picture;
        m.shown = index;
        ++m.shownFrames;
        _texture->Show(picture);
        ApplyToTarget(true);
    }

    // The last picture stays on the target. The state is settled before the event so that a
    // listener can call Play at once, and nothing of the decoder is used after it.
    if (ending) {
        m.wantPlay = m.running = false;
        m.atEnd = true;
        m.loopsDone = 0;
        if (m.voice)
            if (Mixer* mixer = EngineMixer()) mixer->Stop(m.voice);
        m.voice = {};
        loopPointReached.Invoke();
        return;
    }
    // One long frame can pass several ends: with 300 pictures and 650 due from loop 0, the event
    // is raised twice.
    while (frames > 0 && due >= (m.loopsDone + 1) * frames) {
        ++m.loopsDone;
        loopPointReached.Invoke();
    }
}

void VideoPlayer::ApplyToTarget(bool show) {
    Impl& m = *_impl;
    Image* image = TargetImage();
    if (!show) {
        _texture->Clear();
        m.picture = nullptr;
        // Only this player's own stream is taken off; the image may be showing another one by now.
        if (image && image->stream == _texture) image->stream.reset();
        return;
    }
    if (image && image->stream != _texture) image->stream = _texture;
}

// --- lifecycle ---

void VideoPlayer::Awake() {}

void VideoPlayer::OnEnable() {
    // A player without a source yet waits for one quietly.
    const bool hasSource = _source == VideoSource::Url ? !_url.empty() : !_clip.empty();
    if (_playOnAwake && hasSource) Play();
}

// The decoder survives, so enabling the player again starts from the first picture without opening
// the clip anew.
void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Update() {
    Impl& m = *_impl;
    if (!m.decoder) return;
    if (g_waitForPictures && (m.wantPlay || !m.announced)) m.decoder->WaitPrepared();
    const VideoDecoder::State state = m.decoder->GetState();
    if (state == VideoDecoder::State::Failed) {
        // The failed decoder is kept, so this is reached on each later frame too; Fail returns at
        // once then.
        Fail(m.decoder->Error());
        return;
    }
    if (state != VideoDecoder::State::Prepared) return;
    if (!m.announced) {
        // Set before the event, so it is raised once for each decoder whatever the listener does.
        m.announced = true;
        prepareCompleted.Invoke();
        if (!m.decoder) return;  // a listener changed the source
    }
    if (!m.wantPlay || m.paused) return;
    m.startedThisFrame = false;
    if (!m.running) {
        // The start frame does not advance the clock, so the picture StartClock waited for is the
        // one shown below.
        StartClock();
        if (!m.running) return;
    } else {
        // Must come before the clock's step: the sound heard so far matches the clock as the
        // previous frame left it.
        FollowSound();
        // Unscaled time keeps the pictures at the sound's pace when the game's time scale changes.
        m.clock += double(Time::UnscaledDeltaTime());
    }
    ShowDueFrame();
}

void VideoPlayer::OnDestroy() {
    Stop();
    _impl->decoder.reset();
}

// Most entries are bound to the members themselves; volume goes through SetVolume, so a value from
// outside is clamped and reaches a playing voice.
void VideoPlayer::Describe(ComponentTypeBuilder<VideoPlayer>& t) {
    t.Field("source", &VideoPlayer::_source)
        .Field("clip", &VideoPlayer::_clip)
        .Field("url", &VideoPlayer::_url)
        .Field("playOnAwake", &VideoPlayer::_playOnAwake)
        .Field("isLooping", &VideoPlayer::_isLooping)
        .template Property<float>(
            "volume", [](const VideoPlayer& v) { return v._volume; },
            [](VideoPlayer& v, const float& x) { v.SetVolume(x); })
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
