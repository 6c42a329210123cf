#include "tools/audio/Limiter.h"

#include <cmath>
#include <deque>

#include "tools/audio/Dsp.h"

namespace bs::audio {

void LimitLoop(std::vector<float>& loop, float ceiling) {
    std::vector<float> level(loop.size());
    for (size_t i = 0; i < loop.size(); ++i) level[i] = std::abs(loop[i]);
    const std::vector<float> gains = LimiterGains(level, ceiling);
    for (size_t i = 0; i < loop.size(); ++i) loop[i] *= gains[i];
}

std::vector<float> LimiterGains(const std::vector<float>& level, float ceiling) {
    const size_t n = level.size();
    std::vector<float> gains(n, 1.0f);
    if (n == 0) return gains;
    const size_t reach = std::min(n / 2, Frames(0.001));
    auto at = [&](const std::vector<float>& v, int64_t i) { return v[size_t(((i % int64_t(n)) + int64_t(n)) % int64_t(n))]; };

    std::vector<float> need(n);
    for (size_t i = 0; i < n; ++i) need[i] = level[i] > ceiling ? ceiling / level[i] : 1.0f;

    // Minimum of `need` over [i - reach, i + reach] (a sliding-window minimum over the wrapped loop).
    std::vector<float> floorGain(n);
    std::deque<int64_t> window;
    const int64_t r = int64_t(reach);
    for (int64_t j = -2 * r; j < int64_t(n); ++j) {
        int64_t incoming = j + 2 * r;
        while (!window.empty() && at(need, window.back()) >= at(need, incoming)) window.pop_back();
        window.push_back(incoming);
        while (window.front() < j) window.pop_front();
        int64_t centre = j + r;
        if (centre >= 0 && centre < int64_t(n)) floorGain[size_t(centre)] = at(need, window.front());
    }
    // Average over the same span: every sample's gain then stays at or below what its peak needs.
    std::vector<float> smooth(n);
    double sum = 0;
    for (int64_t k = -r; k <= r; ++k) sum += at(floorGain, k);
    for (size_t i = 0; i < n; ++i) {
        smooth[i] = float(sum / double(2 * r + 1));
        sum += at(floorGain, int64_t(i) + r + 1) - at(floorGain, int64_t(i) - r);
    }
    // Slow recovery, never above the smoothed curve; two passes so the loop start inherits the end.
    const float release = float(1.0 - std::exp(-1.0 / (0.06 * SR)));
    float g = 1.0f;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            g = std::min(smooth[i], g + (1.0f - g) * release);
            if (pass == 1) gains[i] = g;
        }
    return gains;
}

}  // namespace bs::audio
