#pragma once
#include <cstdint>

namespace bs {

// Names one playback. Stays safe to use after the voice ends or its slot is reused: the serial no
// longer matches, so calls on it do nothing.
struct VoiceHandle {
    uint16_t slot = 0;
    uint32_t serial = 0;  // 0: no voice

    bool Valid() const { return serial != 0; }
    explicit operator bool() const { return Valid(); }
    bool operator==(const VoiceHandle&) const = default;
};

// How a voice starts.
struct VoiceParams {
    bool loop = false;
    float volume = 1;  // 0..1
    float pan = 0;     // -1 (left) .. 1 (right)
    float pitch = 1;   // playback speed; 2 is an octave up
    bool mute = false;
    double startTime = 0;  // seconds into the clip
};

}  // namespace bs
