/*
 * Drives the mixer once per frame and decides who pulls its samples. At the end of a frame the
 * queued commands are published first; then, with no device open, the frame's share of sound is
 * rendered here and passed to whichever recordings are on. With a device open, its callback does
 * the pulling and the recordings receive nothing.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace bs {
namespace {
constexpr int SCRATCH_FRAMES = 4096;
}

AudioSystem::AudioSystem()
    : _mixer(std::make_unique<Mixer>(MIXER_RATE)), _scratch(static_cast<size_t>(SCRATCH_FRAMES) * MIXER_CHANNELS) {
    _mixer->SetTap(&_tap);
}

AudioSystem::~AudioSystem() {
    _device.Close();  // before the mixer it pulls from goes away
    StopRecording();
}

void AudioSystem::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::EndOfFrame) return;
    _mixer->EndFrame();
    if (!_device.IsOpen()) RenderOffline(Time::UnscaledDeltaTime());
}

void AudioSystem::RenderOffline(double seconds) {
    // Returns before _carry is touched, so paused time is never owed later.
    if (_paused) return;
    // At 48 kHz a 0.0101 s frame is 484.8 frames: 484 are rendered and 0.8 is carried. The next
    // such frame makes 485.6, so 485 are rendered and the long-run rate stays exact.
    const double exact = _carry + seconds * _mixer->SampleRate();
    const auto frames = static_cast<int64_t>(std::floor(exact));
    _carry = exact - static_cast<double>(frames);
    for (int64_t done = 0; done < frames;) {
        // Long frames go in blocks that fit _scratch: 0.1 s is 4800 frames, rendered as 4096 and
        // then 704.
        const int n = static_cast<int>(std::min<int64_t>(SCRATCH_FRAMES, frames - done));
        _mixer->Render(_scratch.data(), n);
        const size_t samples = static_cast<size_t>(n) * MIXER_CHANNELS;
        if (_recordToMemory)
            _recording.insert(_recording.end(), _scratch.begin(),
                              _scratch.begin() + static_cast<std::ptrdiff_t>(samples));
        // Closing the file on a failed write keeps the error from being logged for each later
        // block; mixing and the memory recording go on.
        if (_wav.IsOpen() && !_wav.Write(_scratch.data(), n)) {
            Log::Error("audio recording stopped: " + _wav.Error());
            _wav.Close();
        }
        done += n;
    }
    _offlineFrames += frames;
}

bool AudioSystem::AttachDevice(const std::string& driver) {
    if (_device.IsOpen()) return true;
    if (!_device.Open(*_mixer, driver)) {
        Log::Warning(_device.Error() + " (sound is rendered offline)");
        return false;
    }
    if (IsRecording())
        Log::Warning("audio: recording captures offline rendering only; it pauses while the device plays");
    // Open starts the device playing, so a pause set earlier has to be applied again.
    _device.SetPaused(_paused);
    return true;
}

void AudioSystem::DetachDevice() { _device.Close(); }

void AudioSystem::ExpectStall(double seconds) {
    if (_device.IsOpen()) _device.RideOver(seconds);
}

bool AudioSystem::StartRecording(const std::string& wavPath, WavSampleFormat format) {
    if (!_wav.Open(wavPath, MIXER_CHANNELS, _mixer->SampleRate(), format)) {
        Log::Error("audio recording not started: " + _wav.Error());
        _wav.Close();
        return false;
    }
    return true;
}

void AudioSystem::StartRecordingToMemory() {
    _recordToMemory = true;
    _recording.clear();
}

bool AudioSystem::StopRecording() {
    // The samples in _recording are kept, so TakeRecording can still fetch them after the stop.
    _recordToMemory = false;
    if (!_wav.IsOpen()) return true;
    if (!_wav.Close()) {
        Log::Error("audio recording failed: " + _wav.Error());
        return false;
    }
    return true;
}

std::vector<float> AudioSystem::TakeRecording() {
    std::vector<float> out;
    // The swap hands the buffer over without copying and leaves _recording empty for whatever is
    // recorded next.
    out.swap(_recording);
    return out;
}

void AudioSystem::SetPaused(bool paused) {
    _paused = paused;
    _device.SetPaused(paused);
}

}  // namespace bs
