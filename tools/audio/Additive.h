#pragma once
#include <array>
#include <vector>

#include "tools/audio/Dsp.h"

namespace bs::audio {

// Sums the harmonics of a moving fundamental into `out`. `hz[i]` is the fundamental at frame i and
// `levels(n, harmonicHz, i)` gives harmonic n's amplitude; it is evaluated every BLOCK frames and
// ramped in between, which keeps vibrato and brightness sweeps smooth at a fraction of the cost.
constexpr int MAX_HARMONICS = 64;

template <class Levels>
void AddHarmonics(const std::vector<float>& hz, int maxHarmonics, Levels&& levels, std::vector<float>& out,
                  double startPhase = 0) {
    constexpr size_t BLOCK = 32;
    const auto& sine = SineTable::Get();
    const size_t frames = std::min(hz.size(), out.size());
    if (frames == 0) return;
    maxHarmonics = std::min(maxHarmonics, MAX_HARMONICS);
    std::array<float, MAX_HARMONICS> from{}, to{};
    auto evaluate = [&](size_t i, std::array<float, MAX_HARMONICS>& a) {
        i = std::min(i, frames - 1);
        for (int n = 1; n <= maxHarmonics; ++n) {
            double h = double(hz[i]) * n;
            a[size_t(n - 1)] = h < SR * 0.45 ? float(levels(n, h, i)) : 0.0f;
        }
    };
    evaluate(0, from);
    double phase = startPhase;
    for (size_t start = 0; start < frames; start += BLOCK) {
        const size_t end = std::min(start + BLOCK, frames);
        evaluate(end, to);
        int active = maxHarmonics;
        while (active > 0 && from[size_t(active - 1)] == 0 && to[size_t(active - 1)] == 0) --active;
        for (size_t i = start; i < end; ++i) {
            const float t = float(i - start) / float(BLOCK);
            phase += hz[i] / SR;
            phase -= std::floor(phase);
            float sum = 0;
            for (int n = 0; n < active; ++n) {
                float a = from[size_t(n)] + (to[size_t(n)] - from[size_t(n)]) * t;
                sum += a * sine(phase * (n + 1));
            }
            out[i] += sum;
        }
        from = to;
    }
}

// Vibrato that fades in after the attack, plus a slow wandering so held notes feel alive.
struct Vibrato {
    double rateHz = 5.5;
    double depthCents = 15;
    double delay = 0.15;
    double fadeIn = 0.3;

    double CentsAt(double t) const {
        if (t < delay) return 0;
        double fade = std::min(1.0, (t - delay) / std::max(fadeIn, 1e-3));
        return depthCents * fade * std::sin(TAU * rateHz * (t - delay));
    }
};

inline double CentsToRatio(double cents) { return std::exp2(cents / 1200.0); }

}  // namespace bs::audio
