#pragma once

namespace bs {

// The global volume and pause of the running engine's audio.
class AudioListener {
public:
    static void SetVolume(float volume);
    static float Volume();
    static void SetPause(bool paused);
    static bool Pause();
};

}  // namespace bs
