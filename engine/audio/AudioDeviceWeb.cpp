// The page's sound output (web/media/library_audio.js): no SDL audio, no audio thread. The mixer
// renders on the main thread, each animation frame and whenever the output reports, as much as keeps
// the output's queue at its lead; the queue plays in an AudioWorklet, so a stalled main thread does
// not stop the sound until the lead runs out.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoaderWeb.h"
#include "engine/audio/Mixer.h"

extern "C" {
int bs_audio_open(int rate);
int bs_audio_wanted();
void bs_audio_push(const float* samples, int frames);
void bs_audio_pause(int paused);
void bs_audio_close();
void bs_audio_hold(double seconds);
}

namespace bs {

namespace {
Mixer* g_mixer = nullptr;  // the open device's; one output per page
constexpr int CHUNK_FRAMES = 2048;
std::array<float, CHUNK_FRAMES * MIXER_CHANNELS> g_chunk;  // no allocation while the sound runs
}  // namespace

AudioDevice::~AudioDevice() { Close(); }

void AudioDevice::Callback(void*, uint8_t*, int) {}

bool AudioDevice::Open(Mixer& mixer, const std::string& driver, int bufferFrames) {
    Close();
    _error.clear();
    if (driver == "dummy") {
        _error = "audio: the page has no dummy output";
        return false;
    }
    if (!bs_audio_open(mixer.SampleRate())) {
        _error = "audio: the browser has no audio output at " + std::to_string(mixer.SampleRate()) + " Hz";
        return false;
    }
    _mixer = g_mixer = &mixer;
    _device = 1;
    _driver = "webaudio";
    _bufferFrames = bufferFrames;
    _rate = mixer.SampleRate();
    // With the output open the engine runs: the browser starts decoding the band's loops for the stages.
    PrefetchBrowserDecodedSounds();
    return true;
}

void AudioDevice::SetPaused(bool paused) {
    if (_device) bs_audio_pause(paused ? 1 : 0);
}

void AudioDevice::RideOver(double seconds) {
    if (_device) bs_audio_hold(seconds);
}

void AudioDevice::Close() {
    if (_device) {
        bs_audio_close();
        _device = 0;
    }
    if (g_mixer == _mixer) g_mixer = nullptr;
    _mixer = nullptr;
}

}  // namespace bs

// Called by the output's JavaScript: renders what keeps the lead and hands it over.
extern "C" EMSCRIPTEN_KEEPALIVE void bs_web_audio_pump() {
    if (!bs::g_mixer) return;
    for (int wanted = bs_audio_wanted(); wanted > 0;) {
        const int frames = std::min(wanted, bs::CHUNK_FRAMES);
        bs::g_mixer->Render(bs::g_chunk.data(), frames);
        bs_audio_push(bs::g_chunk.data(), frames);
        wanted -= frames;
    }
}
#endif  // __EMSCRIPTEN__
