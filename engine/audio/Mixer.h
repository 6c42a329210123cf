#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/Limiter.h"
#include "engine/audio/MixTap.h"
#include "engine/audio/MixerCommand.h"
#include "engine/audio/SpscRing.h"
#include "engine/audio/TripleBuffer.h"
#include "engine/audio/Voice.h"
#include "engine/audio/VoiceHandle.h"

namespace bs {

// Mixes a fixed pool of voices into 48 kHz stereo float.
//
// Two sides. The main thread calls Play / Set* / Stop; these are collected and EndFrame() publishes
// them as one batch through a lock-free ring, which the audio thread applies at the start of its
// next Render() call, so every voice started in one frame starts on the same output sample. The
// audio thread hands back each voice's state through a lock-free triple buffer; queries read the
// latest copy. Render() never allocates, locks or frees: clips are released on the main thread
// once the published state shows their voice has ended.
//
// Volume, pan, mute and stop changes ramp linearly over RAMP_SECONDS so they never click; a voice
// that starts at frame 0 starts at full gain (the clip's own attack shapes it), one that starts
// mid-clip ramps in. The master bus ends in a Limiter.
//
// Decoded clips arrive at the mixer's rate, so at pitch 1 a voice takes the exact path (one frame
// per output frame, no interpolation). A clip at any other rate still plays at its own speed: the
// voice folds the rate ratio into its step and interpolates.
//
// While the audio thread is not draining (device paused), a frame's batch waits whole for room in
// the ring and later frames join it; commands coalesce per voice (the latest volume, pan, pitch,
// mute and loop of each voice, its play and its stop), so the wait is bounded by the voice pool and
// the last state of each voice wins when the audio thread comes back.
//
// The audio device must be closed before the mixer is destroyed.
class Mixer {
public:
    static constexpr int MAX_VOICES = 128;
    static constexpr float RAMP_SECONDS = 0.005f;
    static constexpr size_t QUEUE_CAPACITY = 16384;  // commands in flight
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 16.0f;

    explicit Mixer(int sampleRate = MIXER_RATE);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return _rate; }
    int RampFrames() const { return _rampFrames; }

    // --- main thread ---
    // An invalid handle (and a logged warning) when the clip is null or every voice is busy.
    VoiceHandle Play(ClipPtr clip, const VoiceParams& params = {});
    void SetVolume(VoiceHandle voice, float volume);
    void SetPan(VoiceHandle voice, float pan);
    void SetPitch(VoiceHandle voice, float pitch);
    void SetMute(VoiceHandle voice, bool mute);
    // A one-shot made looping keeps going; a loop made one-shot ends at the clip's end.
    void SetLoop(VoiceHandle voice, bool loop);
    void Stop(VoiceHandle voice);
    void StopAll();
    // True from Play until Stop, or until the published state shows a one-shot has finished.
    bool IsPlaying(VoiceHandle voice) const;
    // Position in the clip, in seconds, as of the last published state (the start time until then).
    double TimeSeconds(VoiceHandle voice) const;
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }
    // Publishes this frame's commands as one batch and releases clips of voices that have ended.
    void EndFrame();
    // Voices holding a slot (playing, ramping out, or started and not yet seen by the audio thread).
    int BusyVoices() const;
    // Output frames rendered, as of the last published state.
    uint64_t RenderedFrames() const;

    // A copy of every block rendered from now on goes to the tap while it is armed (null: none). The
    // tap must outlive its attachment.
    void SetTap(MixTap* tap) { _tap.store(tap); }

    // --- audio thread ---
    // Interleaved stereo.
    void Render(float* out, int frames);

private:
    struct Slot {
        ClipPtr clip;
        uint32_t serial = 0;
        uint64_t startBatch = 0;  // batch carrying the Play
        uint64_t lastBatch = 0;   // batch carrying the latest command
        double startTime = 0;
        bool busy = false;
        bool stopped = false;
    };
    struct VoiceStatus {
        uint32_t serial = 0;
        bool active = false;
        int64_t pos = 0;
        uint32_t frac = 0;
    };
    struct Status {
        uint64_t batch = 0;  // last batch applied
        uint64_t frames = 0;
        std::array<VoiceStatus, MAX_VOICES> voices{};
    };

    Slot* Find(VoiceHandle voice);
    const Slot* Find(VoiceHandle voice) const;
    void Queue(MixerCommand command, Slot* slot);
    uint16_t& PendingIndex(const MixerCommand& command);
    void ClearPending();
    template <class Fill>
    void QueueChange(VoiceHandle voice, MixerCommand::Type type, Fill fill);
    const Status& Latest() const;
    void Reclaim();
    void Apply(const MixerCommand& command);

    int _rate;
    int _rampFrames;

    // Main thread.
    std::array<Slot, MAX_VOICES> _slots{};
    // Per voice, at most one command of each kind waits (Play, the five changes, Stop), plus one
    // master volume: the batch never outgrows this, however long the audio thread is away.
    static constexpr size_t VOICE_COMMAND_KINDS = 7;
    static_assert(static_cast<size_t>(MixerCommand::Type::Stop) + 1 == VOICE_COMMAND_KINDS, "Play to Stop");
    static constexpr size_t MAX_PENDING = MAX_VOICES * VOICE_COMMAND_KINDS + 1;
    static_assert(MAX_PENDING + 1 <= QUEUE_CAPACITY, "a whole batch and its end marker fit the ring");
    std::vector<MixerCommand> _pending;
    // Where each voice's command of each kind sits in _pending, plus one: 0 when none waits.
    std::array<std::array<uint16_t, VOICE_COMMAND_KINDS>, MAX_VOICES> _pendingIndex{};
    uint16_t _pendingMasterIndex = 0;
    uint64_t _batch = 1;  // the batch being collected
    uint32_t _nextSerial = 1;
    size_t _nextSlot = 0;
    float _masterVolume = 1;
    bool _warnedFull = false;
    mutable TripleBuffer<Status> _status;

    // Shared.
    std::atomic<MixTap*> _tap{nullptr};
    SpscRing<MixerCommand, QUEUE_CAPACITY> _queue;

    // Audio thread.
    std::array<Voice, MAX_VOICES> _voices{};
    Limiter _limiter;
    uint64_t _appliedBatch = 0;
    uint64_t _framesRendered = 0;
    float _masterGain = 1;
    float _masterTarget = 1;
    float _masterDelta = 0;
    int _masterRampLeft = 0;
};

}  // namespace bs
