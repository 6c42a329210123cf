#pragma once
#include <cstdint>

namespace bs {

class AudioClip;

// One playing clip as the audio thread sees it. The position is a whole frame plus a 32-bit
// fraction and advances by a 32.32 fixed-point step, so a voice at pitch 1 moves exactly one frame
// per output frame and a loop of N frames repeats every N output frames, forever.
struct Voice {
    static constexpr uint64_t UNIT_STEP = uint64_t{1} << 32;

    // Clip: 16-bit samples, scaled to floats as they are mixed
    const int16_t* data = nullptr;
    float scale = 0;  // what one step of data is worth
    int64_t frames = 0;
    int channels = 1;
    int clipRate = 0;

    uint32_t serial = 0;
    bool active = false;
    bool loop = false;
    bool stopping = false;  // ramping out; ends when the ramp does

    // Authored values; the gains follow them.
    float volume = 1;
    float pan = 0;
    bool mute = false;

    int64_t pos = 0;
    uint32_t frac = 0;
    uint64_t step = UNIT_STEP;
    int64_t rendered = 0;  // output frames so far

    float gain[2]{};    // per output channel, now
    float target[2]{};  // where the ramp is heading
    float delta[2]{};   // per-frame ramp increment
    int rampLeft = 0;   // frames until gain == target

    // Gains for the authored volume, pan and mute.
    void TargetGains(float out[2]) const;
    // Ramps from the current gains to the authored ones over rampFrames (0: jump).
    void RampToAuthored(int rampFrames);
    void RampTo(const float to[2], int rampFrames);
    void SetStep(float pitch, int mixerRate);

    // Adds up to `frames` frames into interleaved stereo `out`; clears `active` when a one-shot
    // reaches its end or a stop ramp finishes.
    void Mix(float* out, int frames);

private:
    template <int CHANNELS, bool RAMP>
    int MixExact(float* out, int frames);
    template <int CHANNELS, bool RAMP>
    int MixInterpolated(float* out, int frames);
    int Skip(int frames);
};

}  // namespace bs
