/*
 * Reduces the loops to one worst-case level per frame and lets LimiterGains turn that curve into
 * the gain that all of them share.
 */
#include "tools/audio/BandLimiter.h"

#include <algorithm>
#include <functional>

#include "tools/audio/Limiter.h"

namespace bs::audio {

void LimitBand(std::vector<std::vector<float>>& loops, size_t voices, float ceiling) {
    if (loops.empty()) return;
    size_t frames = loops[0].size();
    // Frames past the end of the shortest loop are neither measured nor scaled.
    for (const auto& l : loops) frames = std::min(frames, l.size());
    voices = std::min(voices, loops.size());
    std::vector<float> level(frames), values(loops.size());
    for (size_t i = 0; i < frames; ++i) {
        for (size_t k = 0; k < loops.size(); ++k) values[k] = loops[k][i];
        std::sort(values.begin(), values.end(), std::greater<>());
        float up = 0, down = 0;
        // With two voices and values 0.5, 0.3 and -0.4, up is 0.8 and down 0.4, so level is 0.8.
        for (size_t k = 0; k < voices; ++k) {
            up += std::max(0.0f, values[k]);
            down += std::max(0.0f, -values[values.size() - 1 - k]);
        }
        level[i] = std::max(up, down);
    }
    const std::vector<float> gains = LimiterGains(level, ceiling);
    for (auto& l : loops)
        for (size_t i = 0; i < frames; ++i) l[i] *= gains[i];
}

}  // namespace bs::audio
