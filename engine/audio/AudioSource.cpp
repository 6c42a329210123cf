/*
 * Keeps a source's settings and the handle of the voice playing them, and passes changes on to the
 * mixer. Settings are stored even when nothing plays, and PlayFrom hands them all to each new
 * voice. Play, and SetTime on a playing source, both start sound through PlayFrom.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bs {

// Null when no engine is current; callers then skip the mixer and keep just their own state.
Mixer* AudioSource::GetMixer() const {
    if (!Engine::HasCurrent()) return nullptr;
    return &Engine::Current().Service<AudioSystem>().GetMixer();
}

void AudioSource::SetClip(ClipPtr clip) {
    // Setting the same clip again leaves it playing and keeps a pending start time.
    if (clip == _clip) return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (Mixer* m = _voice ? GetMixer() : nullptr) m->SetLoop(_voice, loop);
}

void AudioSource::SetVolume(float volume) {
    // Tested before clamping, since clamp would let NaN through; a bad volume becomes silence.
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (Mixer* m = _voice ? GetMixer() : nullptr) m->SetVolume(_voice, _volume);
}

void AudioSource::SetPanStereo(float pan) {
    _panStereo = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    if (Mixer* m = _voice ? GetMixer() : nullptr) m->SetPan(_voice, _panStereo);
}

void AudioSource::SetPitch(float pitch) {
    // Not clamped: zero and negative values reach the mixer as they are.
    _pitch = std::isfinite(pitch) ? pitch : 1.0f;
    if (Mixer* m = _voice ? GetMixer() : nullptr) m->SetPitch(_voice, _pitch);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (Mixer* m = _voice ? GetMixer() : nullptr) m->SetMute(_voice, mute);
}

void AudioSource::PlayFrom(double seconds) {
    if (!_clip) {
        Log::Warning("AudioSource: Play without a clip", this);
        return;
    }
    Mixer* m = GetMixer();
    if (!m) return;
    // The old voice must be stopped before its handle is overwritten, or this source could no
    // longer reach it.
    if (_voice) m->Stop(_voice);
    _voice = m->Play(_clip, {.loop = _loop,
                             .volume = _volume,
                             .pan = _panStereo,
                             .pitch = _pitch,
                             .mute = _mute,
                             .startTime = seconds});
}

void AudioSource::Play() {
    // The pending time serves one Play: after SetTime(2) on a stopped source, the next Play starts
    // at 2 s and the one after at 0.
    PlayFrom(_pendingTime);
    _pendingTime = 0;
}

void AudioSource::Stop() {
    _pendingTime = 0;
    if (!_voice) return;
    if (Mixer* m = GetMixer()) m->Stop(_voice);
    _voice = {};
}

bool AudioSource::IsPlaying() const {
    const Mixer* m = _voice ? GetMixer() : nullptr;
    return m && m->IsPlaying(_voice);
}

double AudioSource::Time() const {
    const Mixer* m = _voice ? GetMixer() : nullptr;
    // Once a voice has run out, this gives the pending time, which is 0 unless SetTime was called
    // since.
    return m && m->IsPlaying(_voice) ? m->TimeSeconds(_voice) : _pendingTime;
}

void AudioSource::SetTime(double seconds) {
    seconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (IsPlaying()) PlayFrom(seconds);
    else _pendingTime = seconds;
}

void AudioSource::OnEnable() {
    // The clip test avoids the warning that Play gives without one.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // Engine teardown may already have dropped the audio system; never make a new one here.
    if (_voice && Engine::HasCurrent())
        if (AudioSystem* audio = Engine::Current().FindService<AudioSystem>()) audio->GetMixer().Stop(_voice);
    _voice = {};
}

}  // namespace bs
