#include "tools/audio/PluckedVoice.h"

namespace bs::audio {

std::vector<float> PluckedVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const PluckTone& t = _tone;
    const double f0 = MidiToHz(note.pitch);
    const size_t frames = Frames(note.length + t.ringAfter);
    const size_t held = Frames(note.length);

    // Loop delay: N samples of line + 1 sample of the symmetric loss filter + a fractional all-pass,
    // so the loop is exactly one period long and the string plays in tune.
    const double period = SR / f0;
    const size_t n = size_t(std::floor(period - 1.1));
    const double frac = period - 1.0 - double(n);
    const double c = (1 - frac) / (1 + frac);
    const double a = t.damping;
    const double w = TAU * f0 / SR;
    const double lossAtF0 = (1 - 2 * a) + 2 * a * std::cos(w);
    auto gainFor = [&](double t60) { return std::min(0.99995, std::pow(10.0, -3.0 / (t60 * f0)) / lossAtF0); };
    const double ringGain = gainFor(t.t60Low * std::pow(110.0 / f0, t.t60Exponent));
    const double releaseGain = gainFor(t.releaseT60);

    // Excitation: one period of noise, darker for soft plucks, combed by the pluck position.
    Noise noise(seed);
    OnePole tone(t.pluckHz * (0.35 + 0.65 * note.velocity));
    std::vector<float> burst(n);
    for (auto& v : burst) v = tone.Process(noise.Next());
    const size_t combDelay = std::max<size_t>(1, size_t(double(n) * t.pluckPosition));
    std::vector<float> excite(n);
    double mean = 0;
    for (size_t i = 0; i < n; ++i) {
        excite[i] = burst[i] - (i >= combDelay ? burst[i - combDelay] : 0.0f);
        mean += excite[i];
    }
    mean /= double(n);
    double energy = 0;
    for (auto& v : excite) {
        v -= float(mean);
        energy += double(v) * v;
    }
    const float norm = energy > 0 ? float(note.velocity / std::sqrt(energy / double(n))) * 0.5f : 0.0f;

    std::vector<float> line(n, 0.0f), out(frames);
    size_t pos = 0;
    double v1 = 0, v2 = 0, apIn = 0, apOut = 0;
    for (size_t i = 0; i < frames; ++i) {
        double v = line[pos];
        double lp = a * v + (1 - 2 * a) * v1 + a * v2;
        v2 = v1;
        v1 = v;
        double ap = c * lp + apIn - c * apOut;
        apIn = lp;
        apOut = ap;
        double y = (i < held ? ringGain : releaseGain) * ap + (i < n ? excite[i] * norm : 0.0f);
        line[pos] = float(y);
        pos = pos + 1 == n ? 0 : pos + 1;
        out[i] = float(y);
    }
    auto body = t.body;
    for (auto& v : out) {
        for (auto& f : body) v = f.Process(v);
        if (t.drive > 0) v = SoftClip(v * t.drive) / t.drive;
    }
    FadeIn(out, 0.0015);
    // A short fade at the very end so a clipped tail never clicks.
    const size_t fade = std::min(frames, Frames(0.01));
    for (size_t i = 0; i < fade; ++i) out[frames - 1 - i] *= float(i) / float(fade);
    return out;
}

}  // namespace bs::audio
