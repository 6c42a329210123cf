#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/MixTap.h"
#include "engine/audio/WavWriter.h"
#include "engine/content/WavFile.h"
#include "engine/core/EngineService.h"

namespace bs {

// The engine's audio: owns the mixer and, in the player, the sound card. At the end of every frame
// it publishes the frame's audio commands as one batch. Without a device it renders the frame's
// share of samples itself (unscaled frame time x 48 kHz, the fraction carried), so headless runs and
// tests hear exactly what a player would, in step with game time, optionally recorded.
class AudioSystem : public EngineService {
public:
    AudioSystem();
    ~AudioSystem() override;

    Mixer& GetMixer() { return *_mixer; }
    // The copy of the mixer's output the game's own recorder arms (device or offline alike).
    MixTap& Tap() { return _tap; }

    void OnFramePhase(FramePhase phase) override;

    // Opens the sound card (optionally a named SDL audio driver). False, logged, when none opens;
    // the system then keeps rendering offline.
    bool AttachDevice(const std::string& driver = {});
    void DetachDevice();
    bool HasDevice() const { return _device.IsOpen(); }

    // Recording captures what is rendered offline (no device attached), from the next frame on.
    // To a WAV file, streamed as it goes; false (logged) when the file cannot be written.
    bool StartRecording(const std::string& wavPath, WavSampleFormat format = WavSampleFormat::Pcm16);
    // Into memory, for tests that measure the sound.
    void StartRecordingToMemory();
    // Finishes the WAV file; false (logged) when writing failed at any point.
    bool StopRecording();
    bool IsRecording() const { return _recordToMemory || _wav.IsOpen(); }
    // Interleaved stereo recorded into memory so far.
    const std::vector<float>& Recording() const { return _recording; }
    std::vector<float> TakeRecording();

    // The global volume (the listener's), ramped like any other change.
    void SetVolume(float volume) { _mixer->SetMasterVolume(volume); }
    float Volume() const { return _mixer->MasterVolume(); }
    // Paused audio keeps its place: the device stops pulling, offline frames render nothing.
    void SetPaused(bool paused);
    // A long frame is coming (a scene about to load): where the frame thread feeds the output (the
    // page), it keeps `seconds` of sound queued until then, so the band plays on through it. Sounds
    // started meanwhile are heard that much later. Nothing to do where the device pulls on its own.
    void ExpectStall(double seconds);
    bool Paused() const { return _paused; }

    // Frames rendered offline so far.
    int64_t OfflineFrames() const { return _offlineFrames; }

private:
    void RenderOffline(double seconds);

    MixTap _tap;  // before the mixer, so it outlives the mixer's last block
    std::unique_ptr<Mixer> _mixer;
    AudioDevice _device;
    std::vector<float> _scratch;
    double _carry = 0;  // fraction of a frame owed to the next one
    int64_t _offlineFrames = 0;
    bool _paused = false;
    bool _recordToMemory = false;
    std::vector<float> _recording;
    WavWriter _wav;
};

}  // namespace bs
