#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace bs {

class Image;
class StreamTexture;

// Where a VideoPlayer takes its video from.
enum class VideoSource : int32_t {
    VideoClip = 0,  // an asset path under the assets folders ("video/Intro.mp4")
    Url = 1,        // an absolute file path, or a file://, http:// or https:// address
};

// What the player has done so far, for tests, benchmarks and the log.
struct VideoPlayerStats {
    int64_t decodedFrames = 0;  // pictures the worker decoded
    int64_t shownFrames = 0;    // pictures put on the target
    int64_t droppedFrames = 0;  // decoded but never shown, because the clock had passed them
};

// Plays a video file onto an Image: the Image on a referenced node, or the one on its own node. The
// picture takes the Image's place while it shows and is tinted by its colour like a sprite (give the
// Image white); before the first picture and after Stop the Image draws as it would without video.
//
// Opening, decoding and colour conversion run on a worker thread per player, which keeps a few
// decoded pictures ahead of the clock; each frame the player only picks the newest picture that is
// due and hands it to the target's texture, so a slow decoder drops pictures rather than stalling
// the frame loop. The sound track is decoded while preparing and played through the engine's mixer,
// started in the same frame as the first picture, so picture and sound stay in step. The clock is
// unscaled game time, so the clip plays at its own speed whatever the time scale.
//
// A file that cannot be opened or decoded logs one error naming the file and the reason, raises
// errorReceived, and nothing plays; the game goes on. Without a decoder (its module missing) the clip
// fails the same way but logs nothing more: the decoder's own warning said it once for every clip.
class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // --- source (a change stops playback and forgets the prepared clip) ---
    VideoSource Source() const { return _source; }
    void SetSource(VideoSource source);
    // The asset path played with VideoSource::VideoClip.
    const std::string& Clip() const { return _clip; }
    void SetClip(std::string assetPath);
    const std::string& Url() const { return _url; }
    // Takes an absolute file path or a file://, http:// or https:// address; anything else is
    // refused: false, and the URL stays as it was. A URL taken, even the same one again, forgets the
    // prepared clip, so a file written anew at the same path is read again.
    bool SetUrl(std::string url);
    static bool IsAcceptedUrl(std::string_view url);

    // --- settings ---
    // Plays as soon as the player is enabled (default true).
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    // Starts again from the first picture at the end, sound included (default false).
    bool IsLooping() const { return _isLooping; }
    void SetLooping(bool loop);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // 0..1
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    // The Image the pictures are drawn on; empty: the Image on this player's node.
    Image* TargetImage() const;
    void SetTargetImage(Image* image);

    // --- playback (frame thread) ---
    // Opens the source and decodes the first picture and the sound on the worker; IsPrepared
    // turns true (and prepareCompleted is raised) in a later frame. Does nothing when already
    // preparing or prepared.
    void Prepare();
    bool IsPrepared() const;
    // Plays from the current position (the start, after Stop or at first); prepares first when
    // needed and starts in the frame the clip is prepared.
    void Play();
    // Holds the picture and the sound; Play continues from there.
    void Pause();
    // Back to the start; the target no longer shows the video. The clip stays prepared.
    void Stop();
    // True from Play until Stop, Pause, an error or the end of a clip that does not loop (the last
    // picture then stays on the target and loopPointReached is raised).
    bool IsPlaying() const;
    bool IsPaused() const;

    // --- the clip ---
    // Frame-exact length in seconds: FrameCount() / FrameRate(). For a VideoClip source it is read
    // from the file's header on the first call (no decoding), so it is known before preparing; for
    // a URL it is 0 until prepared. 0 when the file cannot be opened.
    double Length() const;
    // Whether Length() answers without waiting for the video decoder, which loads on a worker while the
    // first frames show (VideoFile::RequestDecoder, asked here). Headless runs and tests that
    // wait for pictures wait here too, so a fixed-step run is the same every time.
    bool IsLengthKnown() const;
    int64_t FrameCount() const;
    double FrameRate() const;
    int Width() const;
    int Height() const;
    bool HasAudio() const;
    // The playback clock, seconds from the start of the clip (within the current loop).
    double Time() const;
    // Index of the picture on the target (within the clip), -1 when none is shown.
    int64_t Frame() const;

    // Headless runs and tests: every player's frame thread waits for the picture that is due (and
    // for preparing) instead of dropping it, so what is drawn is frame-exact and repeatable. Off by
    // default: in a window a slow decoder must never stall the frame loop.
    static void SetWaitForPictures(bool wait);
    static bool WaitsForPictures();

    bool HasError() const { return !_error.empty(); }
    // The error logged for the current source, "" without one.
    const std::string& Error() const { return _error; }

    // Raised on the frame thread.
    EventList prepareCompleted;
    EventList loopPointReached;  // at the end of the clip, looping or not
    EventList errorReceived;

    // The texture the target Image draws while the video shows.
    const std::shared_ptr<StreamTexture>& Texture() const { return _texture; }
    VideoPlayerStats Stats() const;
    // Whether any decoding or conversion work of this player ran on the given thread.
    bool DecoderRanOn(std::thread::id thread) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    static void Describe(ComponentTypeBuilder<VideoPlayer>& t);

private:
    struct Impl;

    void Reset();
    void Fail(const std::string& reason);
    void StartClock();
    void FollowSound();
    int64_t DueIndex() const;
    void ShowDueFrame();
    void ApplyToTarget(bool show);
    std::string SourcePath(std::string& error) const;
    std::string SourceName() const;

    VideoSource _source = VideoSource::VideoClip;
    std::string _clip;
    std::string _url;
    bool _playOnAwake = true;
    bool _isLooping = false;
    float _volume = 1;
    bool _mute = false;
    Ref<Image> _targetImage;

    std::string _error;
    std::shared_ptr<StreamTexture> _texture;
    std::unique_ptr<Impl> _impl;
};

// Registers VideoPlayer for scene files.
void RegisterVideoComponents();

}  // namespace bs
