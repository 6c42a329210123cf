#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace bs {

// Converts interleaved frames from one rate to another with a high-quality linear-phase filter
// (libsoxr's 20-bit recipe: flat to 91 % of the lower Nyquist, aliases far below 16-bit noise). Done
// once, when a clip is decoded; never on the audio thread.
//
// The output has exactly ResampledFrames(frames, fromRate, toRate) frames, so loops of equal length
// stay equal and an 8 s loop at 44.1 kHz is exactly 8 s at 48 kHz, wrapping in step with the band.
// The clip is converted as one period of a loop (its end leads into its start), so a looping clip
// has no click at its seam; a one-shot clip that starts and ends in silence is unaffected by this.
// To hit the length exactly the effective ratio is out / in frames, which differs from toRate /
// fromRate by less than half a frame over the whole clip.
//
// Empty input, equal rates or an unchanged frame count return the samples as they are; a clip too
// short to keep a frame at the new rate returns no samples. Output samples stay within
// +-MAX_SAMPLE, as decoded ones do (the filter's overshoot at a step near that level is cut).
// Throws std::invalid_argument for other than 1 or 2 channels or a rate <= 0 (the decoders check
// both first), std::bad_alloc without memory.
std::vector<float> Resample(std::span<const float> samples, int channels, int fromRate, int toRate);

// Frames the resampled clip will have: frames * toRate / fromRate, rounded to nearest (halves up).
int64_t ResampledFrames(int64_t frames, int fromRate, int toRate);

}  // namespace bs
