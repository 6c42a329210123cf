#include "engine/audio/Resample.h"

namespace bs {

int64_t ResampledFrames(int64_t frames, int fromRate, int toRate) {
    // Rounded to nearest, in integers so equal inputs always give equal lengths.
    return (frames * toRate + fromRate / 2) / fromRate;
}

std::vector<float> ResampleLinear(std::span<const float> samples, int channels, int fromRate, int toRate) {
    const int64_t inFrames = static_cast<int64_t>(samples.size()) / channels;
    if (fromRate == toRate || inFrames == 0) return {samples.begin(), samples.begin() + inFrames * channels};
    const int64_t outFrames = ResampledFrames(inFrames, fromRate, toRate);
    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    for (int64_t i = 0; i < outFrames; ++i) {
        // Exact source position as a whole part and a remainder over toRate: no drift on long clips.
        const int64_t num = i * fromRate;
        const int64_t i0 = num / toRate;
        const float t = static_cast<float>(num % toRate) / static_cast<float>(toRate);
        const int64_t a = i0 < inFrames ? i0 : inFrames - 1;
        const int64_t b = i0 + 1 < inFrames ? i0 + 1 : inFrames - 1;
        for (int c = 0; c < channels; ++c) {
            const float s0 = samples[static_cast<size_t>(a * channels + c)];
            const float s1 = samples[static_cast<size_t>(b * channels + c)];
            out[static_cast<size_t>(i * channels + c)] = s0 + (s1 - s0) * t;
        }
    }
    return out;
}

}  // namespace bs
