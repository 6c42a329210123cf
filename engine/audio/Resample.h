#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace bs {

// Linear resampling of interleaved frames from one rate to another. The output has
// round(frames * to / from) frames, so loops of equal length stay equal after conversion; the last
// input frame is held past the end rather than wrapping, since a clip does not know it will loop.
std::vector<float> ResampleLinear(std::span<const float> samples, int channels, int fromRate, int toRate);

// Frames the resampled clip will have.
int64_t ResampledFrames(int64_t frames, int fromRate, int toRate);

}  // namespace bs
