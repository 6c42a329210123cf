#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/content/Song.h"
#include "engine/math/Random.h"

namespace bs::audio {

constexpr double SR = song::SAMPLE_RATE;
constexpr double TAU = 6.283185307179586;

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
inline float GainToDb(float g) { return 20.0f * std::log10(std::max(g, 1e-12f)); }
inline size_t Frames(double seconds) { return size_t(std::max(0.0, std::round(seconds * SR))); }

// sin(2*pi*x) from a table with linear interpolation: the additive voices call it millions of times.
class SineTable {
public:
    static const SineTable& Get() {
        static const SineTable table;
        return table;
    }
    float operator()(double cycles) const {
        double f = cycles - std::floor(cycles);
        float x = float(f) * SIZE;
        int i = int(x);
        float frac = x - float(i);
        return _t[size_t(i)] + (_t[size_t(i) + 1] - _t[size_t(i)]) * frac;
    }

private:
    static constexpr int SIZE = 4096;
    SineTable() {
        for (int i = 0; i <= SIZE; ++i) _t[size_t(i)] = float(std::sin(TAU * i / SIZE));
    }
    std::array<float, SIZE + 1> _t{};
};

// White noise in [-1, 1) from the engine's seeded generator, so every run makes the same bytes.
class Noise {
public:
    explicit Noise(uint64_t seed) : _rng(seed) {}
    float Next() { return _rng.Value() * 2.0f - 1.0f; }

private:
    Random _rng;
};

// Second-order section with the usual cookbook designs.
class Biquad {
public:
    static Biquad LowPass(double hz, double q) { return Design(hz, q, 0); }
    static Biquad HighPass(double hz, double q) { return Design(hz, q, 1); }
    static Biquad BandPass(double hz, double q) { return Design(hz, q, 2); }  // 0 dB peak
    static Biquad Peak(double hz, double q, double db) { return Design(hz, q, 3, db); }
    static Biquad HighShelf(double hz, double q, double db) { return Design(hz, q, 4, db); }
    static Biquad LowShelf(double hz, double q, double db) { return Design(hz, q, 5, db); }

    float Process(float x) {
        double y = _b0 * x + _z1;
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return float(y);
    }
    void Process(std::vector<float>& buffer) {
        for (float& v : buffer) v = Process(v);
    }
    // Magnitude response at a frequency, used to shape additive voices without running the filter.
    double Magnitude(double hz) const {
        double w = TAU * hz / SR;
        double cr = std::cos(w), ci = -std::sin(w), c2r = std::cos(2 * w), c2i = -std::sin(2 * w);
        double nr = _b0 + _b1 * cr + _b2 * c2r, ni = _b1 * ci + _b2 * c2i;
        double dr = 1 + _a1 * cr + _a2 * c2r, di = _a1 * ci + _a2 * c2i;
        return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
    }
    void Reset() { _z1 = _z2 = 0; }
    // Takes another design's coefficients but keeps this filter's state, so a moving filter does not click.
    void Retune(const Biquad& design) {
        _b0 = design._b0; _b1 = design._b1; _b2 = design._b2; _a1 = design._a1; _a2 = design._a2;
    }

private:
    static Biquad Design(double hz, double q, int kind, double db = 0) {
        hz = std::clamp(hz, 10.0, SR * 0.49);
        double w = TAU * hz / SR, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
        double A = std::pow(10.0, db / 40.0);
        double b0 = 0, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
        switch (kind) {
            case 0: b0 = (1 - cw) / 2; b1 = 1 - cw; b2 = b0; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case 1: b0 = (1 + cw) / 2; b1 = -(1 + cw); b2 = b0; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case 2: b0 = alpha; b1 = 0; b2 = -alpha; a0 = 1 + alpha; a1 = -2 * cw; a2 = 1 - alpha; break;
            case 3:
                b0 = 1 + alpha * A; b1 = -2 * cw; b2 = 1 - alpha * A;
                a0 = 1 + alpha / A; a1 = -2 * cw; a2 = 1 - alpha / A;
                break;
            case 4: {
                double s = 2 * std::sqrt(A) * alpha;
                b0 = A * ((A + 1) + (A - 1) * cw + s); b1 = -2 * A * ((A - 1) + (A + 1) * cw);
                b2 = A * ((A + 1) + (A - 1) * cw - s); a0 = (A + 1) - (A - 1) * cw + s;
                a1 = 2 * ((A - 1) - (A + 1) * cw); a2 = (A + 1) - (A - 1) * cw - s;
                break;
            }
            default: {
                double s = 2 * std::sqrt(A) * alpha;
                b0 = A * ((A + 1) - (A - 1) * cw + s); b1 = 2 * A * ((A - 1) - (A + 1) * cw);
                b2 = A * ((A + 1) - (A - 1) * cw - s); a0 = (A + 1) + (A - 1) * cw + s;
                a1 = -2 * ((A - 1) + (A + 1) * cw); a2 = (A + 1) + (A - 1) * cw - s;
                break;
            }
        }
        Biquad f;
        f._b0 = b0 / a0; f._b1 = b1 / a0; f._b2 = b2 / a0; f._a1 = a1 / a0; f._a2 = a2 / a0;
        return f;
    }
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0, _z1 = 0, _z2 = 0;
};

// One-pole low-pass, for smoothing and gentle tone darkening.
class OnePole {
public:
    explicit OnePole(double hz = 1000) { SetCutoff(hz); }
    void SetCutoff(double hz) { _a = float(1.0 - std::exp(-TAU * std::clamp(hz, 1.0, SR * 0.49) / SR)); }
    float Process(float x) { return _y += _a * (x - _y); }

private:
    float _a = 0.1f, _y = 0;
};

// State-variable low-pass with resonance; its cutoff can move every sample (the synth bass sweeps it).
class SvfLowPass {
public:
    float Process(float x, double hz, double resonance) {
        double g = std::tan(3.141592653589793 * std::clamp(hz, 20.0, SR * 0.45) / SR);
        double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.98);
        double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = x - _ic2, v1 = a1 * _ic1 + a2 * v3, v2 = _ic2 + a2 * _ic1 + a3 * v3;
        _ic1 = 2 * v1 - _ic1;
        _ic2 = 2 * v2 - _ic2;
        return float(v2);
    }

private:
    double _ic1 = 0, _ic2 = 0;
};

// Linear attack / exponential decay to a sustain level / exponential release after the note ends.
struct Adsr {
    double attack = 0.01, decay = 0.2, sustain = 0.7, release = 0.2;

    float At(double t, double noteLength) const {
        auto held = [&](double u) {
            if (u < attack) return u / attack;
            return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4));
        };
        if (t < noteLength) return float(held(t));
        // exp(-7) is about -60 dB: release reaches silence in `release` seconds.
        return float(held(noteLength) * std::exp(-7.0 * (t - noteLength) / std::max(release, 1e-4)));
    }
};

// A raised-cosine ramp over the first moments of a sound: struck and plucked attacks stay crisp
// but no longer jump from silence in a single sample (a click, most of all at a loop point).
inline void FadeIn(std::vector<float>& out, double seconds) {
    const size_t n = std::min(out.size(), Frames(seconds));
    for (size_t i = 0; i < n; ++i) out[i] *= float(0.5 - 0.5 * std::cos(3.141592653589793 * double(i) / double(n)));
}

// Gentle saturation that stays linear for small signals.
inline float SoftClip(float x) { return std::tanh(x); }

}  // namespace bs::audio
