#pragma once
#include <cmath>

namespace bs {

// The mixer's output: 48 kHz stereo float. Decoders resample clips to this rate by default, so a
// voice at pitch 1 steps exactly one frame per output frame and loops stay sample-aligned.
constexpr int MIXER_RATE = 48000;
constexpr int MIXER_CHANNELS = 2;

// Decodable clip rates. Outside this range a rate is a corrupt header, not audio (and would
// resample to absurd sizes).
constexpr int MIN_CLIP_RATE = 1000;
constexpr int MAX_CLIP_RATE = 768000;

// Decoded samples are kept within +-MAX_SAMPLE (12 dB over full scale, room for any honest float file);
// a louder or non-finite sample is bad data and would poison the mix.
constexpr float MAX_SAMPLE = 4.0f;
inline float SaneSample(float s) {
    if (s >= -MAX_SAMPLE && s <= MAX_SAMPLE) return s;
    if (!std::isfinite(s)) return 0.0f;  // NaN and infinities: silence
    return s > 0 ? MAX_SAMPLE : -MAX_SAMPLE;
}

// The longest clip a decoder produces. The band's loops are 8 s; a small file at a low rate could
// otherwise decode (and resample to the mixer's rate) into gigabytes.
constexpr double MAX_CLIP_SECONDS = 600;

}  // namespace bs
