#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace bs::content::testing {

inline double PeakOf(std::span<const int16_t> s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak / 32768.0;
}

inline double RmsDbOf(std::span<const int16_t> s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    double ms = s.empty() ? 0 : sum / double(s.size()) / (32768.0 * 32768.0);
    return 10 * std::log10(std::max(ms, 1e-20));
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    size_t k = std::min(values.size() - 1, size_t(p * double(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(k), values.end());
    return values[k];
}

// How a loop joins itself: the step from its last sample to its first, against the steps inside it.
// A loop that was cut rather than wrapped jumps (a click) or drops to silence (a gap) right there.
struct Seam {
    double jump;     // |first - last| and the change of slope across the join, whichever is larger
    double typical;  // the same measure's 99th percentile over the loop
};
inline Seam MeasureSeam(std::span<const int16_t> s) {
    const size_t n = s.size();
    auto at = [&](int64_t i) { return double(s[size_t((i % int64_t(n) + int64_t(n)) % int64_t(n))]); };
    auto measure = [&](int64_t i) {  // between samples i - 1 and i
        double step = std::abs(at(i) - at(i - 1));
        double bend = std::abs(at(i + 1) - 2 * at(i) + at(i - 1));
        return std::max(step, bend);
    };
    std::vector<double> inside;
    inside.reserve(n);
    for (size_t i = 1; i < n; ++i) inside.push_back(measure(int64_t(i)));
    return {measure(0), Percentile(std::move(inside), 0.99)};
}

// Fundamental frequency by the cumulative-mean-normalised difference method; 0 when unvoiced.
inline double EstimatePitchHz(std::span<const int16_t> s, int sampleRate, double minHz = 35, double maxHz = 2500) {
    const size_t maxLag = size_t(sampleRate / minHz), minLag = size_t(sampleRate / maxHz);
    const size_t window = 2048;
    if (s.size() < window + maxLag + 2) return 0;
    std::vector<double> d(maxLag + 2, 0.0), cmnd(maxLag + 2, 1.0);
    for (size_t lag = 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (size_t j = 0; j < window; ++j) {
            double diff = double(s[j]) - double(s[j + lag]);
            sum += diff * diff;
        }
        d[lag] = sum;
    }
    double running = 0;
    for (size_t lag = 1; lag <= maxLag + 1; ++lag) {
        running += d[lag];
        cmnd[lag] = running > 0 ? d[lag] * double(lag) / running : 1;
    }
    for (size_t lag = std::max<size_t>(minLag, 2); lag <= maxLag; ++lag) {
        if (cmnd[lag] < 0.2) {
            while (lag + 1 <= maxLag && cmnd[lag + 1] < cmnd[lag]) ++lag;
            double a = cmnd[lag - 1], b = cmnd[lag], c = cmnd[lag + 1];
            double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
            return sampleRate / (double(lag) + shift);
        }
    }
    return 0;
}

inline double CentsBetween(double hz, double reference) { return 1200 * std::log2(hz / reference); }
inline double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace bs::content::testing
