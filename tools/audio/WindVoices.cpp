/*
 * Renders sustained notes for brass, clarinet, accordion and violin by adding up harmonics. Each
 * RenderNote fills per-sample tracks for frequency and level, then passes AddHarmonics a function
 * that gives the strength of harmonic n, at frequency h, for sample i. Because that function reads
 * the level track, the tone can change along with the loudness. All but the accordion also let the
 * pitch wander through Drift and add filtered noise that follows the same level track.
 */
#include "tools/audio/WindVoices.h"

namespace bs::audio {

namespace {

// A slow random wander of a few cents: no real player holds a pitch perfectly still.
std::vector<float> Drift(size_t frames, double cents, uint64_t seed) {
    // Smoothing this slow leaves the noise far weaker than it went in, and the factor of 12 makes
    // up for that. The cents value scales the wander and is not a hard limit.
    std::vector<float> out(frames);
    Noise noise(seed);
    OnePole smooth(3.0);
    float scale = float(cents) * 12.0f;
    for (size_t i = 0; i < frames; ++i) out[i] = smooth.Process(noise.Next()) * scale;
    return out;
}

}  // namespace

std::vector<float> BrassVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const auto& t = _tone;
    // The release is added to the length so that the fade after the note's end fits in the buffer.
    const size_t frames = Frames(note.length + t.envelope.release);
    const double f0 = MidiToHz(note.pitch);
    std::vector<float> hz(frames), env(frames), out(frames, 0.0f);
    auto drift = Drift(frames, 3, seed);
    for (size_t i = 0; i < frames; ++i) {
        double time = double(i) / SR;
        // With scoopCents at 40 the note starts 40 cents flat, is about 15 flat after 35 ms and 2
        // flat after 105 ms.
        double scoop = -t.scoopCents * std::exp(-time / 0.035);
        hz[i] = float(f0 * CentsToRatio(scoop + t.vibrato.CentsAt(time) + drift[i]));
        env[i] = t.envelope.At(time, note.length) * note.velocity;
    }
    AddHarmonics(
        hz, 40,
        [&](int n, double h, size_t i) {
            double e = env[i];
            // A larger k keeps more of the upper harmonics. With the default tone, a level of 0.8
            // gives k = 5.5 and the third harmonic keeps 0.70; a level of 0.1 gives k = 2 and it
            // keeps 0.37.
            double k = t.brightSoft + t.brightLoud * e;
            return e * std::exp(-(n - 1) / k) / (1 + (h / t.bellHz) * (h / t.bellHz));
        },
        out);
    // Changing the seed keeps the breath from repeating the noise that already steers the pitch in
    // Drift.
    Noise noise(seed ^ 0xB1EA7);
    auto breathBand = Biquad::BandPass(std::min(f0 * 4, 4000.0), 1.2);
    for (size_t i = 0; i < frames; ++i) out[i] += float(t.breath) * env[i] * breathBand.Process(noise.Next());
    return out;
}

std::vector<float> ClarinetVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const Adsr envelope{0.045, 0.3, 0.85, 0.09};
    const Vibrato vibrato{4.8, 4, 0.3, 0.4};
    const size_t frames = Frames(note.length + envelope.release);
    const double f0 = MidiToHz(note.pitch);
    std::vector<float> hz(frames), env(frames), out(frames, 0.0f);
    auto drift = Drift(frames, 2, seed);
    for (size_t i = 0; i < frames; ++i) {
        double time = double(i) / SR;
        hz[i] = float(f0 * CentsToRatio(vibrato.CentsAt(time) + drift[i]));
        env[i] = envelope.At(time, note.length) * note.velocity;
    }
    AddHarmonics(
        hz, 30,
        [&](int n, double h, size_t i) {
            double e = env[i];
            double corner = 1600 + 2200 * e;
            // Even harmonics stay at 0.12 to 0.22 of their odd-harmonic strength, rising with the
            // level. The corner moves too, from 1600 Hz near silence to 3800 Hz at full level, and
            // a harmonic at the corner is halved.
            double odd = (n % 2 == 1) ? 1.0 : 0.12 + 0.1 * e;
            return e * odd / n / (1 + (h / corner) * (h / corner));
        },
        out);
    Noise noise(seed ^ 0xC1A);
    auto breath = Biquad::BandPass(2500, 0.8);
    for (size_t i = 0; i < frames; ++i) out[i] += 0.015f * env[i] * breath.Process(noise.Next());
    return out;
}

std::vector<float> AccordionVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const Adsr envelope{0.03, 0.2, 0.9, 0.06};
    const size_t frames = Frames(note.length + envelope.release);
    const double f0 = MidiToHz(note.pitch);
    std::vector<float> env(frames), out(frames, 0.0f);
    for (size_t i = 0; i < frames; ++i) env[i] = envelope.At(double(i) / SR, note.length) * note.velocity;
    // Reed pairs tuned apart give the instrument its shimmering beat; a quiet reed an octave up adds sparkle.
    struct Reed {
        double ratio, level, phase;
    };
    // The first two reeds are 13 cents apart, which at 440 Hz makes about 3.3 beats a second; the
    // rate doubles with each octave. Their different phases keep the reeds from starting in step.
    const Reed reeds[] = {{CentsToRatio(-6), 0.5, 0.0}, {CentsToRatio(7), 0.45, 0.31}, {2.0, 0.12, 0.57}};
    for (const auto& reed : reeds) {
        // The frequency is constant over the note, so the beating between reeds is the only pitch
        // movement.
        std::vector<float> hz(frames, float(f0 * reed.ratio));
        AddHarmonics(
            hz, 36,
            [&](int n, double h, size_t i) {
                // Reeds are rich; the box and grille take the edge off above a few kHz.
                return reed.level * env[i] * std::pow(double(n), -0.85) / (1 + (h / 3200) * (h / 3200));
            },
            out, reed.phase);
    }
    (void)seed;
    return out;
}

// The body's resonances are turned into one curve of gain against frequency when the voice is
// built, and RenderNote only reads it.
ViolinVoice::ViolinVoice()
    : _body(ResponseCurve::FromFilters({Biquad::Peak(290, 2.5, 7), Biquad::Peak(480, 2.5, 5), Biquad::Peak(1500, 1.5, -4),
                                        Biquad::Peak(2900, 1.1, 6), Biquad::LowPass(6000, 0.7),
                                        Biquad::HighPass(190, 0.7)})) {}

std::vector<float> ViolinVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const Adsr envelope{0.08, 0.25, 0.88, 0.14};
    const Vibrato vibrato{5.6, 14, 0.12, 0.25};
    const size_t frames = Frames(note.length + envelope.release);
    const double f0 = MidiToHz(note.pitch);
    std::vector<float> hz(frames), env(frames), out(frames, 0.0f);
    auto drift = Drift(frames, 2, seed);
    for (size_t i = 0; i < frames; ++i) {
        double time = double(i) / SR;
        hz[i] = float(f0 * CentsToRatio(vibrato.CentsAt(time) + drift[i]));
        env[i] = envelope.At(time, note.length) * note.velocity;
    }
    // Softer notes lose their upper harmonics faster: the tenth keeps 0.70 at velocity 1 and 0.53
    // at velocity 0.5.
    const double softness = 0.04 + 0.06 * (1 - note.velocity);
    // The body gain is looked up at h, so vibrato carries each harmonic up and down the resonances
    // and its loudness shimmers with the pitch.
    AddHarmonics(
        hz, 40, [&](int n, double h, size_t i) { return env[i] * std::exp(-(n - 1) * softness) / n * _body(h); }, out);
    Noise noise(seed ^ 0x805);
    auto rosin = Biquad::HighPass(3000, 0.7);
    for (size_t i = 0; i < frames; ++i) out[i] += 0.012f * env[i] * rosin.Process(noise.Next());
    return out;
}

}  // namespace bs::audio
