// SDL's audio output; the page has its own (AudioDeviceWeb.cpp).
#ifndef __EMSCRIPTEN__
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/Mixer.h"

namespace bs {

AudioDevice::~AudioDevice() { Close(); }

void AudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(user);
    // SDL gives the size in bytes and Render takes frames: at 4 bytes times 2 channels, 4096 bytes
    // are 512 frames.
    self->_mixer->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * MIXER_CHANNELS));
}

bool AudioDevice::Open(Mixer& mixer, const std::string& driver, int bufferFrames) {
    Close();
    _error.clear();
    // SDL picks its driver while the audio subsystem starts, so the hint is set before that and
    // skipped when audio is already up.
    if (!driver.empty() && SDL_WasInit(SDL_INIT_AUDIO) == 0) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _error = std::string("audio: SDL audio could not start: ") + SDL_GetError();
        return false;
    }
    // SDL counts subsystem starts. The flag lets Close give back exactly the one taken here, also
    // when opening the device fails below.
    _ownsSubsystem = true;
    // Set before the device opens, because the callback dereferences it.
    _mixer = &mixer;

    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = MIXER_CHANNELS;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, the mixer always sees 48 kHz.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        // Read before Close, whose SDL calls could replace the message; Close leaves _error alone.
        _error = std::string("audio: no output device: ") + SDL_GetError();
        Close();
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    _driver = name ? name : "";
    _bufferFrames = have.samples;
    _rate = have.freq;
    // SDL opens devices paused; this starts the callbacks.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioDevice::SetPaused(bool paused) {
    if (_device) SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

void AudioDevice::RideOver(double) {}

void AudioDevice::Close() {
    if (_device) {
        SDL_CloseAudioDevice(_device);  // waits for a running callback to return
        _device = 0;
    }
    if (_ownsSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsSubsystem = false;
    }
    // Cleared after the device is closed, when no callback can still be using it.
    _mixer = nullptr;
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
