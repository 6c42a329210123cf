#include "tools/audio/OneShotLevel.h"

#include <algorithm>
#include <cmath>

#include "tools/audio/Dsp.h"
#include "tools/audio/Limiter.h"
#include "tools/audio/Loudness.h"

namespace bs::audio {

double LoudestWindowDb(std::span<const float> samples, double windowSeconds) {
    const size_t w = std::clamp<size_t>(Frames(windowSeconds), 1, std::max<size_t>(samples.size(), 1));
    double sum = 0, best = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += double(samples[i]) * samples[i];
        if (i >= w) sum -= double(samples[i - w]) * samples[i - w];
        if (i + 1 >= w) best = std::max(best, sum);
    }
    return 10 * std::log10(std::max(best / double(w), 1e-20));
}

void LevelOneShot(std::vector<float>& clip) {
    const double peak = PeakOf(clip);
    if (peak <= 0) return;
    const std::vector<float> source = clip;
    const double maxGain = ONE_SHOT_CEILING * std::pow(10.0, ONE_SHOT_MAX_LIMIT_DB / 20.0) / peak;
    double gain = std::pow(10.0, (ONE_SHOT_LEVEL_DB - LoudestWindowDb(source)) / 20.0);
    // Limiting takes a little of the level: a few rounds settle the gain in front of the limiter.
    for (int round = 0; round < 4; ++round) {
        gain = std::min(gain, maxGain);
        for (size_t i = 0; i < clip.size(); ++i) clip[i] = float(source[i] * gain);
        // The clip starts and ends in silence, so the limiter's wrap-around joins silence to silence.
        if (PeakOf(clip) > ONE_SHOT_CEILING) LimitLoop(clip, ONE_SHOT_CEILING * 0.999f);
        gain *= std::pow(10.0, (ONE_SHOT_LEVEL_DB - LoudestWindowDb(clip)) / 20.0);
    }
}

}  // namespace bs::audio
