#pragma once

namespace bs {

// The mixer's output: 48 kHz stereo float. Decoders resample clips to this rate by default, so a
// voice at pitch 1 steps exactly one frame per output frame and loops stay sample-aligned.
constexpr int MIXER_RATE = 48000;
constexpr int MIXER_CHANNELS = 2;

// Decodable clip rates. Outside this range a rate is a corrupt header, not audio (and would
// resample to absurd sizes).
constexpr int MIN_CLIP_RATE = 1000;
constexpr int MAX_CLIP_RATE = 768000;

}  // namespace bs
