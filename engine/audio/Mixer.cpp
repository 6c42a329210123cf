/*
 * Plays clips on a fixed set of voices, split between a main thread that gives orders and an audio
 * thread that renders. Main-thread calls only gather commands in _pending; EndFrame sends them
 * through _queue as one numbered batch, so it must run every frame or nothing is heard. Render
 * applies what has arrived, mixes the voices, then applies master volume, limiter and tap, and
 * publishes a status with the last batch applied. The main thread compares that number with those
 * kept in its slots to tell what has started and which clips it may let go.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace bs {
namespace {

// std::clamp would pass a NaN straight through, so non-finite input is caught first: silence here,
// centre for pan, normal speed for pitch. An infinite volume also becomes 0, not 1.
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float SafePan(float p) { return std::isfinite(p) ? std::clamp(p, -1.0f, 1.0f) : 0.0f; }
float SafePitch(float p) { return std::isfinite(p) ? std::clamp(p, Mixer::MIN_PITCH, Mixer::MAX_PITCH) : 1.0f; }

}  // namespace

// At least one ramp frame, because Apply divides by _rampFrames.
Mixer::Mixer(int sampleRate)
    : _rate(sampleRate),
      _rampFrames(std::max(1, static_cast<int>(std::lround(RAMP_SECONDS * sampleRate)))),
      _limiter(sampleRate) {
    _pending.reserve(MAX_PENDING);
}

Mixer::~Mixer() = default;

// ---------------------------------------------------------------- main thread

const Mixer::Status& Mixer::Latest() const {
    _status.Refresh();
    return _status.Front();
}

// The serial tells a slot's present voice from earlier ones, so an old handle to a reused slot
// finds nothing instead of steering someone else's sound.
Mixer::Slot* Mixer::Find(VoiceHandle voice) {
    if (!voice.Valid() || voice.slot >= MAX_VOICES) return nullptr;
    Slot& s = _slots[voice.slot];
    return s.busy && s.serial == voice.serial ? &s : nullptr;
}

const Mixer::Slot* Mixer::Find(VoiceHandle voice) const { return const_cast<Mixer*>(this)->Find(voice); }

// Entries are positions in _pending counted from 1, with 0 for "none waiting". Master has no slot
// and so keeps an entry of its own.
uint16_t& Mixer::PendingIndex(const MixerCommand& command) {
    if (command.type == MixerCommand::Type::Master) return _pendingMasterIndex;
    return _pendingIndex[command.slot][static_cast<size_t>(command.type)];
}

// A newer command of the same kind for the same voice replaces the waiting one in place. While a
// command waits its slot cannot be handed out again (it is reclaimed only after the audio thread has
// applied it), so both are for the same voice; and nothing follows a Stop, so order is kept.
void Mixer::Queue(MixerCommand command, Slot* slot) {
    // Notes the batch that will carry this command; Reclaim holds the slot until the audio thread
    // reports that batch applied.
    if (slot) slot->lastBatch = _batch;
    uint16_t& at = PendingIndex(command);
    if (at != 0) {
        _pending[at - 1u] = command;
        return;
    }
    _pending.push_back(command);
    at = static_cast<uint16_t>(_pending.size());
}

void Mixer::ClearPending() {
    // The waiting commands themselves name the entries to reset, so this must come before the
    // clear. A leftover entry would make Queue overwrite an unrelated command in the next batch.
    for (const MixerCommand& c : _pending) PendingIndex(c) = 0;
    _pending.clear();
}

// A slot is free again once the audio thread has applied every command sent to it and reports the
// voice gone; only then may its clip be released.
void Mixer::Reclaim() {
    const Status& st = Latest();
    for (size_t i = 0; i < MAX_VOICES; ++i) {
        Slot& s = _slots[i];
        // With Play in batch 7 and Stop in batch 9, a status at batch 8 leaves the slot alone. At
        // 9 it is freed only once the voice is no longer active, after any fade.
        if (!s.busy || st.batch < s.lastBatch) continue;
        const VoiceStatus& v = st.voices[i];
        if (v.active && v.serial == s.serial) continue;
        s.busy = false;
        // The audio thread has only raw pointers into the clip, so this reference is what kept the
        // samples alive for it.
        s.clip.reset();
    }
}

VoiceHandle Mixer::Play(ClipPtr clip, const VoiceParams& params) {
    if (!clip) {
        Log::Warning("Mixer: Play without a clip");
        return {};
    }
    size_t index = MAX_VOICES;
    // The first pass uses slots already known to be free; only when there are none does the second
    // look for voices that ended since the last Reclaim.
    for (int pass = 0; pass < 2 && index == MAX_VOICES; ++pass) {
        if (pass == 1) Reclaim();
        // Round-robin, so a freed slot is not handed out again at once.
        for (size_t k = 0; k < MAX_VOICES; ++k) {
            const size_t i = (_nextSlot + k) % MAX_VOICES;
            if (!_slots[i].busy) {
                index = i;
                break;
            }
        }
    }
    if (index == MAX_VOICES) {
        Log::Warning("Mixer: all " + std::to_string(MAX_VOICES) + " voices are busy; '" + clip->Name() +
                     "' not played");
        return {};
    }
    _nextSlot = (index + 1) % MAX_VOICES;

    const uint32_t serial = _nextSerial++;
    // Skips 0 when the counter wraps.
    if (_nextSerial == 0) _nextSerial = 1;
    const double start = std::isfinite(params.startTime) ? std::max(0.0, params.startTime) : 0.0;
    // Starting 2.5 s into a 48000 Hz clip gives frame 120000. If the clip has 50000 frames, a loop
    // wraps to frame 20000, while a one-shot keeps 120000 and Apply leaves it inactive. An empty
    // clip skips the modulo, which would divide by zero.
    int64_t startFrame = static_cast<int64_t>(std::floor(start * clip->Frequency()));
    if (clip->Samples() > 0) startFrame = params.loop ? startFrame % clip->Samples() : startFrame;

    Slot& s = _slots[index];
    s.busy = true;
    s.stopped = false;
    s.serial = serial;
    s.startBatch = _batch;
    // Computed back from the rounded and wrapped frame, so TimeSeconds gives the real starting
    // point before the audio thread has answered.
    s.startTime = static_cast<double>(startFrame) / clip->Frequency();

    MixerCommand c;
    c.type = MixerCommand::Type::Play;
    c.slot = static_cast<uint16_t>(index);
    c.serial = serial;
    c.loop = params.loop;
    c.mute = params.mute;
    c.volume = SafeVolume(params.volume);
    c.pan = SafePan(params.pan);
    c.pitch = SafePitch(params.pitch);
    c.clip = clip.get();
    c.startFrame = startFrame;
    // Moved only now: the lines above still read the clip, and the command's raw pointer stays
    // good because the slot holds the clip.
    s.clip = std::move(clip);
    Queue(c, &s);
    return {static_cast<uint16_t>(index), serial};
}

// Queues one change for a voice that is still playing; a stopped or unknown voice ignores it.
template <class Fill>
void Mixer::QueueChange(VoiceHandle voice, MixerCommand::Type type, Fill fill) {
    Slot* s = Find(voice);
    if (!s || s->stopped) return;
    MixerCommand c;
    c.type = type;
    c.slot = voice.slot;
    c.serial = voice.serial;
    fill(c);
    Queue(c, s);
}

void Mixer::SetVolume(VoiceHandle voice, float volume) {
    QueueChange(voice, MixerCommand::Type::Volume, [&](MixerCommand& c) { c.volume = SafeVolume(volume); });
}

void Mixer::SetPan(VoiceHandle voice, float pan) {
    QueueChange(voice, MixerCommand::Type::Pan, [&](MixerCommand& c) { c.pan = SafePan(pan); });
}

void Mixer::SetPitch(VoiceHandle voice, float pitch) {
    QueueChange(voice, MixerCommand::Type::Pitch, [&](MixerCommand& c) { c.pitch = SafePitch(pitch); });
}

void Mixer::SetMute(VoiceHandle voice, bool mute) {
    QueueChange(voice, MixerCommand::Type::Mute, [&](MixerCommand& c) { c.mute = mute; });
}

void Mixer::SetLoop(VoiceHandle voice, bool loop) {
    QueueChange(voice, MixerCommand::Type::Loop, [&](MixerCommand& c) { c.loop = loop; });
}

void Mixer::Stop(VoiceHandle voice) {
    Slot* s = Find(voice);
    if (!s || s->stopped) return;
    // Blocks further changes at once, which keeps Stop the last command for this voice.
    s->stopped = true;
    MixerCommand c;
    c.type = MixerCommand::Type::Stop;
    c.slot = voice.slot;
    c.serial = voice.serial;
    Queue(c, s);
}

void Mixer::StopAll() {
    for (size_t i = 0; i < MAX_VOICES; ++i)
        if (_slots[i].busy) Stop({static_cast<uint16_t>(i), _slots[i].serial});
}

// False from the moment Stop is called, though the fade may still be heard.
bool Mixer::IsPlaying(VoiceHandle voice) const {
    const Slot* s = Find(voice);
    if (!s || s->stopped) return false;
    const Status& st = Latest();
    if (st.batch < s->startBatch) return true;  // not started yet, but it will
    const VoiceStatus& v = st.voices[voice.slot];
    return v.active && v.serial == voice.serial;
}

// Position within the clip, in the clip's own time, so pitch changes how fast it advances. It is 0
// for an unknown or finished voice, and still moves while a stopped one fades.
double Mixer::TimeSeconds(VoiceHandle voice) const {
    const Slot* s = Find(voice);
    if (!s) return 0;
    const Status& st = Latest();
    if (st.batch < s->startBatch) return s->startTime;
    const VoiceStatus& v = st.voices[voice.slot];
    if (!v.active || v.serial != voice.serial) return 0;
    // frac counts in 1/2^32 of a frame: pos 48000 with frac 2147483648 is frame 48000.5.
    return (static_cast<double>(v.pos) + v.frac / 4294967296.0) / s->clip->Frequency();
}

void Mixer::SetMasterVolume(float volume) {
    _masterVolume = SafeVolume(volume);
    MixerCommand c;
    c.type = MixerCommand::Type::Master;
    c.volume = _masterVolume;
    Queue(c, nullptr);
}

void Mixer::EndFrame() {
    if (!_pending.empty()) {
        MixerCommand end;
        end.type = MixerCommand::Type::EndBatch;
        end.batch = _batch;
        // One more for the EndBatch marker: five waiting commands need six free places. All or
        // nothing, so a voice's changes from one frame are not split.
        const size_t needed = _pending.size() + 1;
        if (_queue.Free() >= needed) {
            for (const MixerCommand& c : _pending) _queue.Write(c);
            _queue.Write(end);
            _queue.Publish();
            ClearPending();
            // Advances only after a send, so a held batch keeps the number its slots have already
            // noted in lastBatch and startBatch.
            ++_batch;
            _warnedFull = false;
        } else if (!_warnedFull) {
            // The audio thread is not draining (device paused or stalled): keep the batch whole,
            // let the next frames coalesce into it and retry each frame. Said once per stall.
            Log::Warning("Mixer: the audio thread is behind; holding this frame's audio commands");
            _warnedFull = true;
        }
    }
    // Runs even when nothing was sent, so sounds that end by themselves give back their slots and
    // clips.
    Reclaim();
}

int Mixer::BusyVoices() const {
    int n = 0;
    for (const Slot& s : _slots) n += s.busy ? 1 : 0;
    return n;
}

uint64_t Mixer::RenderedFrames() const { return Latest().frames; }

// ---------------------------------------------------------------- audio thread

void Mixer::Apply(const MixerCommand& c) {
    using T = MixerCommand::Type;
    // Comes last in its batch, so once this number is published every command before it has taken
    // effect.
    if (c.type == T::EndBatch) {
        _appliedBatch = c.batch;
        return;
    }
    if (c.type == T::Master) {
        _masterTarget = c.volume;
        // Starts from the gain reached so far, so a change in the middle of a ramp bends it
        // without a jump.
        _masterDelta = (_masterTarget - _masterGain) / static_cast<float>(_rampFrames);
        _masterRampLeft = _masterGain == _masterTarget ? 0 : _rampFrames;
        return;
    }
    Voice& v = _voices[c.slot];
    if (c.type == T::Play) {
        const AudioClip& clip = *c.clip;
        // Wipes the previous voice's gains, ramp and stopping flag before the new clip is set up.
        v = Voice{};
        v.data = clip.Pcm().data();
        v.scale = clip.Scale();
        v.frames = clip.Samples();
        v.channels = clip.Channels();
        v.clipRate = clip.Frequency();
        v.serial = c.serial;
        v.loop = c.loop;
        v.volume = c.volume;
        v.pan = c.pan;
        v.mute = c.mute;
        v.pos = c.startFrame;
        v.SetStep(c.pitch, _rate);
        // An empty clip or a start past the end never becomes active; the status shows that and
        // the slot is reclaimed.
        v.active = v.frames > 0 && v.pos < v.frames;
        // From the clip's first frame the clip shapes its own attack; from the middle, ramp in.
        v.RampToAuthored(v.pos == 0 ? 0 : _rampFrames);
        return;
    }
    // Drops commands meant for another serial or a finished voice. A stopping voice ignores
    // changes too, since a ramp back to its authored gain would undo the fade-out.
    if (v.serial != c.serial || !v.active || v.stopping) return;
    switch (c.type) {
        case T::Volume:
            v.volume = c.volume;
            break;
        case T::Pan:
            v.pan = c.pan;
            break;
        case T::Mute:
            v.mute = c.mute;
            break;
        case T::Pitch:
            v.SetStep(c.pitch, _rate);
            // Pitch and loop leave the gains alone, so they return here; volume, pan and mute
            // break out to the shared ramp at the end.
            return;
        case T::Loop:
            v.loop = c.loop;
            return;
        case T::Stop: {
            const float zero[2] = {0, 0};
            // Nothing heard yet, or already silent: end at once instead of ramping nothing.
            if (v.rendered == 0 || (v.gain[0] == 0 && v.gain[1] == 0)) {
                v.active = false;
                return;
            }
            v.stopping = true;
            v.RampTo(zero, _rampFrames);
            return;
        }
        default:
            return;
    }
    v.RampToAuthored(_rampFrames);
}

void Mixer::Render(float* out, int frames) {
    // Drained before mixing, so a command takes effect from the first frame of this block. It
    // happens even for zero frames, and the status is still published.
    _queue.Drain([this](const MixerCommand& c) { Apply(c); });
    if (frames > 0) {
        std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
        for (Voice& v : _voices)
            if (v.active) v.Mix(out, frames);

        // Master volume, ramped like the voices.
        int i = 0;
        // The two loops share i: with 100 ramp frames left in a 256-frame block, the first covers
        // 100 and the second the other 156 at the final gain. A ramp longer than the block leaves
        // the second nothing to do.
        if (_masterRampLeft > 0) {
            const int n = std::min(frames, _masterRampLeft);
            float g = _masterGain;
            for (; i < n; ++i) {
                out[2 * i] *= g;
                out[2 * i + 1] *= g;
                g += _masterDelta;
            }
            _masterRampLeft -= n;
            // Lands exactly on the target instead of the rounded sum of steps, so the test against
            // 1 below can skip the work at full volume.
            _masterGain = _masterRampLeft == 0 ? _masterTarget : g;
        }
        if (_masterGain != 1.0f)
            for (; i < frames; ++i) {
                out[2 * i] *= _masterGain;
                out[2 * i + 1] *= _masterGain;
            }
        // After the master volume, so it limits the level really sent out, and before the tap, so
        // a recording matches what is heard.
        _limiter.Process(out, frames);
        // Passes the count before this block is added, which is the mixer frame of the block's
        // first sample.
        if (MixTap* tap = _tap.load(std::memory_order_acquire)) tap->Write(out, frames, _framesRendered);
        _framesRendered += static_cast<uint64_t>(frames);
    }

    // Filled after mixing, so the batch number and the voice states describe the same moment.
    // Published earlier, a new batch could appear beside old voices and Reclaim might free a clip
    // that has just started.
    Status& st = _status.Back();
    st.batch = _appliedBatch;
    st.frames = _framesRendered;
    for (size_t k = 0; k < MAX_VOICES; ++k) {
        const Voice& v = _voices[k];
        st.voices[k] = {v.serial, v.active, v.pos, v.frac};
    }
    _status.Publish();
}

}  // namespace bs
