#pragma once
#include <functional>
#include <vector>

#include "tools/audio/Dsp.h"

namespace bs::audio {

// A fixed magnitude response sampled every 10 Hz: body resonances and vowel formants are applied to
// additive voices by looking up each harmonic's frequency.
class ResponseCurve {
public:
    ResponseCurve() = default;
    explicit ResponseCurve(const std::function<double(double)>& magnitude) {
        _table.resize(size_t(SR / 2 / STEP) + 2);
        for (size_t i = 0; i < _table.size(); ++i) _table[i] = float(magnitude(double(i) * STEP));
    }
    // Product of biquad magnitudes.
    static ResponseCurve FromFilters(std::vector<Biquad> filters) {
        return ResponseCurve([filters](double hz) {
            double m = 1;
            for (const auto& f : filters) m *= f.Magnitude(std::max(hz, 1.0));
            return m;
        });
    }
    float operator()(double hz) const {
        if (_table.empty()) return 1.0f;
        double x = std::clamp(hz / STEP, 0.0, double(_table.size() - 2));
        size_t i = size_t(x);
        float f = float(x - double(i));
        return _table[i] + (_table[i + 1] - _table[i]) * f;
    }

private:
    static constexpr double STEP = 10.0;
    std::vector<float> _table;
};

}  // namespace bs::audio
