/*
 * Reduces a sample buffer to a single level: filtered loudness, absolute peak or plain RMS. Both
 * decibel measures floor the mean square at 1e-20, so silent or empty input yields -200 dB instead
 * of the logarithm of zero.
 */
#include "tools/audio/Loudness.h"

#include <cmath>

#include "tools/audio/Dsp.h"

namespace bs::audio {

double WeightedLoudnessDb(const std::vector<float>& loop) {
    Biquad shelf = Biquad::HighShelf(1500, 0.707, 4.0), lowCut = Biquad::HighPass(60, 0.5);
    double sum = 0;
    // The loop repeats: warm the filters up on one pass, measure the next.
    for (int pass = 0; pass < 2; ++pass)
        for (float x : loop) {
            double y = lowCut.Process(shelf.Process(x));
            if (pass == 1) sum += y * y;
        }
    return 10 * std::log10(std::max(sum / double(std::max<size_t>(loop.size(), 1)), 1e-20));
}

// The result is a linear amplitude, not decibels, and is 0 for an empty span.
double PeakOf(std::span<const float> samples) {
    double peak = 0;
    for (float v : samples) peak = std::max(peak, double(std::abs(v)));
    return peak;
}

double RmsDb(std::span<const float> samples) {
    double sum = 0;
    for (float v : samples) sum += double(v) * v;
    return 10 * std::log10(std::max(sum / double(std::max<size_t>(samples.size(), 1)), 1e-20));
}

}  // namespace bs::audio
