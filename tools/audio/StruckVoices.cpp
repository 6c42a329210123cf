/*
 * Builds piano and xylophone notes as sums of decaying sine waves. Each RenderNote describes the
 * note as a list of Modes, has AddModes sum them into a zeroed buffer, then adds a short filtered
 * noise burst for the hammer or mallet and ramps both ends of the buffer. The piano also filters
 * the finished sum. Random phases and noise are drawn from the seed.
 */
#include "tools/audio/StruckVoices.h"

#include "tools/audio/Additive.h"

namespace bs::audio {

// Adds to out instead of overwriting it, so the caller sizes and zeroes the buffer. From sample
// dampFrom on, a mode loses a further 60 dB per dampSeconds on top of its own decay; SIZE_MAX
// means that point is never reached.
void AddModes(const std::vector<Mode>& modes, std::vector<float>& out, size_t dampFrom, double dampSeconds) {
    // exp(-6.9) is about 0.001, so multiplying by this once per sample gives a 60 dB drop after
    // dampSeconds.
    const double damp = std::exp(-6.9 / (dampSeconds * SR));
    for (const auto& m : modes) {
        // A mode above half the sample rate would fold back as a false lower tone.
        if (m.hz >= SR * 0.45 || m.amplitude <= 0) continue;
        // A rotating phasor: exact sinusoids for the price of a few multiplies per sample.
        const double w = TAU * m.hz / SR;
        const double cw = std::cos(w), sw = std::sin(w);
        const double decay = std::exp(-6.9 / (m.t60 * SR));
        double re = std::cos(TAU * m.phase), im = std::sin(TAU * m.phase), amp = m.amplitude;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += float(amp * im);
            double r = re * cw - im * sw;
            im = re * sw + im * cw;
            re = r;
            amp *= i >= dampFrom ? decay * damp : decay;
            if (amp < 1e-6) break;
        }
    }
}

std::vector<float> PianoVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const PianoTone& t = _tone;
    const double f0 = MidiToHz(note.pitch);
    const size_t frames = Frames(note.length + t.ringAfter);
    const size_t keyUp = note.pitch < 89 ? Frames(note.length) : SIZE_MAX;  // the top octave has no dampers
    const double B = t.inharmonicity * std::sqrt(f0 / 261.6);
    const double hardness = t.hardness * (0.45 + 0.55 * note.velocity);
    const int partials = std::clamp(int(9000 / f0), 1, 28);
    Random rng(seed);
    std::vector<float> out(frames, 0.0f);
    std::vector<Mode> modes;
    for (int s = 0; s < t.strings; ++s) {
        // Spreads the strings evenly around the true pitch: at 1 cent, two strings sit at -0.5 and
        // +0.5, three at -1, 0 and 1.
        const double detune = CentsToRatio((s - (t.strings - 1) / 2.0) * t.detuneCents);
        for (int n = 1; n <= partials; ++n) {
            // The stretch grows with n squared: at B = 0.0004 the tenth partial lies near 10.2 *
            // f0.
            double hz = n * f0 * std::sqrt(1 + B * n * n) * detune;
            // Struck an eighth of the way along: partials near multiples of 8 are weak.
            double strike = std::abs(std::sin(3.14159265 * n / 8.0)) + 0.05;
            double amp = strike * std::exp(-(n - 1) / hardness) / n / t.strings;
            // Higher partials die sooner: with t60Middle at 6, a partial at 523.2 Hz gets 6 *
            // 0.5^0.65, about 3.8 seconds.
            double t60 = std::clamp(t.t60Middle * std::pow(261.6 / hz, 0.65), 0.25, 16.0);
            double phase = rng.Value();
            // Two-stage decay: the prompt sound fades fast, the aftersound lingers.
            modes.push_back({hz, amp * 0.55, t60 / 5, phase});
            // Sharing one phase lets the two stages add up to the full amp at the strike instead
            // of partly cancelling.
            modes.push_back({hz, amp * 0.45, t60, phase});
        }
    }
    AddModes(modes, out, keyUp, t.damperSeconds);
    // The hammer's felt thump.
    Noise noise(seed ^ 0x4A33);
    Biquad thump = Biquad::LowPass(900 + 1500 * note.velocity, 0.8);
    const size_t thumpFrames = std::min(frames, Frames(0.012));
    for (size_t i = 0; i < thumpFrames; ++i)
        out[i] += 0.04f * note.velocity * (1 - float(i) / float(thumpFrames)) * thump.Process(noise.Next());
    Biquad lid = Biquad::LowPass(t.lidHz, 0.7), rumble = Biquad::HighPass(35, 0.7);
    const size_t attack = Frames(0.002);
    for (size_t i = 0; i < frames; ++i) {
        float v = rumble.Process(lid.Process(out[i]));
        // With random phases the sum can start far from zero, which would click without this ramp.
        out[i] = i < attack ? v * float(i) / float(attack) : v;
    }
    const size_t fade = std::min(frames, Frames(0.01));
    for (size_t i = 0; i < fade; ++i) out[frames - 1 - i] *= float(i) / float(fade);
    return out;
}

std::vector<float> XylophoneVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    const double f0 = MidiToHz(note.pitch);
    const size_t frames = Frames(std::max(note.length, 0.3) + 0.5);
    std::vector<float> out(frames, 0.0f);
    const double v = note.velocity;
    // Higher bars ring shorter.
    const double ring = 0.9 * std::pow(523.0 / f0, 0.5);
    // The middle overtones follow velocity squared, so soft notes are duller: at 0.5 the second
    // mode is 0.075 against 0.5, half its share at full velocity.
    AddModes({{f0, 1.0 * v, ring},
              {f0 * 3.0, 0.3 * v * v, ring * 0.4},
              {f0 * 6.1, 0.09 * v * v, ring * 0.18},
              {f0 * 10.2, 0.03 * v, ring * 0.08}},
             out);
    Noise noise(seed);
    Biquad click = Biquad::BandPass(3500, 1.5);
    const size_t clickFrames = std::min(frames, Frames(0.004));
    for (size_t i = 0; i < clickFrames; ++i)
        out[i] += 0.35f * float(v) * (1 - float(i) / float(clickFrames)) * click.Process(noise.Next());
    FadeIn(out, 0.001);
    const size_t fade = std::min(frames, Frames(0.01));
    for (size_t i = 0; i < fade; ++i) out[frames - 1 - i] *= float(i) / float(fade);
    return out;
}

}  // namespace bs::audio
