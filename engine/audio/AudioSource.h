#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/audio/VoiceHandle.h"
#include "engine/core/Component.h"

namespace bs {

class Mixer;

// Plays a clip on the engine's mixer. Changes to volume, pan, pitch, mute and loop reach a playing
// voice at the end of the frame (ramped, so they never click). With playOnAwake the source plays
// whenever it becomes enabled, as a scene starts; disabling or destroying it stops it.
class AudioSource : public Component {
public:
    ~AudioSource() override = default;

    const ClipPtr& Clip() const { return _clip; }
    // A different clip stops the current one.
    void SetClip(ClipPtr clip);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    float Volume() const { return _volume; }
    void SetVolume(float volume);  // 0..1
    float PanStereo() const { return _panStereo; }
    void SetPanStereo(float pan);  // -1 (left) .. 1 (right)
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // From the start of the clip (a source already playing restarts; the old sound ramps out).
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip, as of the last frame's audio.
    double Time() const;
    // Jumps to `seconds` into the clip; a playing source continues from there (ramped in).
    void SetTime(double seconds);

    VoiceHandle Voice() const { return _voice; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(ComponentTypeBuilder<AudioSource>& t);

private:
    Mixer* GetMixer() const;
    void PlayFrom(double seconds);

    ClipPtr _clip;
    bool _loop = false;
    float _volume = 1;
    float _panStereo = 0;
    float _pitch = 1;
    bool _mute = false;
    bool _playOnAwake = true;
    VoiceHandle _voice;
    double _pendingTime = 0;  // SetTime on a stopped source: where the next Play starts
};

}  // namespace bs
