/*
 * Synthesises bass, drum and shaker notes sample by sample, each into a new buffer that the caller
 * receives. Tones come from phases counted in cycles and advanced by frequency / SR, noise from a
 * generator seeded for the note, so the same note and seed repeat the same samples. Filters and
 * phases are local to a call, so the voices carry nothing from one note to the next.
 * Instrument::RenderLoop adds the buffers into the loop and wraps their tails, which is why each
 * has to end in silence.
 */
#include "tools/audio/BeatVoices.h"

#include "tools/audio/Dsp.h"

namespace bs::audio {

namespace {
// General MIDI toms: 41 low floor .. 50 high (42, 44 and 46 are hi-hats).
bool IsTom(int pitch) { return pitch == 41 || pitch == 43 || pitch == 45 || pitch == 47 || pitch == 48 || pitch == 50; }
constexpr int SHAKER_NOTE = 82;
}  // namespace

namespace {

// Band-limited step correction for the oscillators' jumps.
double PolyBlep(double t, double dt) {
    // Here t is the phase in cycles and dt its step per sample, so only samples within one step of
    // a jump change. With dt 0.01, phase 0.995 gives 0.25 and phase 0.005 gives -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

void FadeTail(std::vector<float>& out) {
    // Counts back from the end: the last sample is multiplied by 0 and earlier ones by rising
    // factors. A buffer shorter than 5 ms is faded over its whole length.
    const size_t fade = std::min(out.size(), Frames(0.005));
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
}

}  // namespace

std::vector<float> SynthBassVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    (void)seed;
    const Adsr amp{0.004, 0.25, 0.75, 0.06};
    const double f0 = MidiToHz(note.pitch);
    // The release needs its own room after the held length; by the end the envelope has fallen by
    // a factor of about exp(-7).
    const size_t frames = Frames(note.length + amp.release);
    const double dt = f0 / SR;
    std::vector<float> out(frames);
    SvfLowPass filter;
    // Runs half a cycle ahead of phase, so the square's fall at 0.5 looks to PolyBlep like a wrap
    // at 0.
    double phase = 0, squarePhase = 0.5;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / SR;
        // The saw falls at the wrap, so the correction is subtracted; the square rises there and
        // falls half a cycle later, hence its plus and minus. A wrong sign would widen the jump
        // instead of smoothing it.
        double saw = 2 * phase - 1 - PolyBlep(phase, dt);
        double square = (phase < 0.5 ? 1.0 : -1.0) + PolyBlep(phase, dt) - PolyBlep(squarePhase, dt);
        phase += dt;
        if (phase >= 1) phase -= 1;
        squarePhase = phase + 0.5 - std::floor(phase + 0.5);
        // Harder notes open brighter: at velocity 1 the cutoff starts at 13.6 times the note's
        // frequency, at 0.5 at 10.1 times, and both sink towards 1.6 times.
        double cutoff = f0 * (1.6 + (5 + 7 * note.velocity) * std::exp(-t / 0.07));
        double x = 0.55 * saw + 0.45 * square;
        double y = filter.Process(float(x), cutoff, 0.55);
        // Clipping comes before the envelope, so the saturation does not thin out as the note
        // fades.
        out[i] = float(SoftClip(float(1.6 * y)) * amp.At(t, note.length) * note.velocity * 0.8);
    }
    FadeTail(out);
    return out;
}

std::vector<float> DrumKitVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    Noise noise(seed);
    const float v = note.velocity;
    std::vector<float> out;
    if (note.pitch == 36) {
        // Kick: a sine falling from a punchy 150 Hz to a round 52 Hz, with a beater click.
        out.resize(Frames(0.45));
        double phase = 0;
        Biquad click = Biquad::HighPass(1500, 0.7);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / SR;
            double hz = 52 + 100 * std::exp(-t / 0.028);
            // The phase is summed step by step because the frequency moves; sin(TAU * hz * t)
            // would bend the pitch further than hz says. After 28 ms hz is about 89.
            phase += hz / SR;
            double body = std::sin(TAU * phase) * std::exp(-t / 0.16);
            double c = click.Process(noise.Next()) * std::exp(-t / 0.0025);
            out[i] = float(SoftClip(float(1.3 * body)) * 0.85 + 0.25 * c) * v;
        }
    } else if (note.pitch == 38) {
        // Snare: the drum's tone plus the rattle of the wires.
        out.resize(Frames(0.32));
        // `low` is a high-pass: it keeps the wires' noise out of the range of the 185 and 330 Hz
        // tones.
        Biquad wires = Biquad::BandPass(4200, 0.6), low = Biquad::HighPass(700, 0.7);
        double p1 = 0, p2 = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / SR;
            p1 += 185 / SR;
            p2 += 330 / SR;
            double tone = (0.6 * std::sin(TAU * p1) + 0.3 * std::sin(TAU * p2)) * std::exp(-t / 0.045);
            double n = low.Process(wires.Process(noise.Next()) * 2.2f) * std::exp(-t / 0.075);
            out[i] = float(0.55 * tone + 0.7 * n) * v;
        }
    } else if (IsTom(note.pitch)) {
        // Tom: a skin tuned to its note, bending down a little as it rings, with a soft stick noise.
        out.resize(Frames(0.6));
        const double f0 = MidiToHz(note.pitch);
        double phase = 0;
        Biquad stick = Biquad::BandPass(2500, 0.8);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / SR;
            // Note 45 is 110 Hz, so it starts at 123.2 Hz and settles to 110.
            phase += f0 * (1 + 0.12 * std::exp(-t / 0.05)) / SR;
            double body =
                (std::sin(TAU * phase) + 0.25 * std::sin(TAU * 2 * phase) * std::exp(-t / 0.08)) * std::exp(-t / 0.22);
            double n = stick.Process(noise.Next()) * std::exp(-t / 0.01);
            out[i] = float(SoftClip(float(1.1 * body)) * 0.8 + 0.25 * n) * v;
        }
    } else {
        // Hi-hat: a cluster of detuned square waves (the metal) plus noise, all very high.
        const bool open = note.pitch == 46;
        out.resize(Frames(open ? 0.5 : 0.12));
        const double ratios[] = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
        double phases[6] = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
        // Two equal high-passes in series give a steeper slope, which holds back the squares'
        // fundamentals, the lowest at 320 Hz.
        Biquad hp1 = Biquad::HighPass(7000, 0.7), hp2 = Biquad::HighPass(7000, 0.7), sheen = Biquad::Peak(10000, 1, 4);
        const double decay = open ? 0.16 : 0.028;
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / SR;
            double metal = 0;
            for (int k = 0; k < 6; ++k) {
                phases[k] += 320 * ratios[k] / SR;
                phases[k] -= std::floor(phases[k]);
                metal += phases[k] < 0.5 ? 1 : -1;
            }
            // Six squares in step reach 6, so 0.08 keeps the metal within 0.48, beside noise of up
            // to 0.6.
            double x = 0.08 * metal + 0.6 * noise.Next();
            double env = std::exp(-t / decay) * std::min(1.0, t / 0.0008);
            out[i] = float(sheen.Process(hp2.Process(hp1.Process(float(x)))) * env * 0.5) * v;
        }
    }
    // Shared by all the drums, since noise can make the very first sample non-zero.
    FadeIn(out, 0.001);
    FadeTail(out);
    return out;
}

std::vector<float> ShakerVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    Noise noise(seed);
    if (note.pitch != SHAKER_NOTE) {
        // A wood block tuned to the note (the notes game's voice), with a pinch of beads on the strike.
        std::vector<float> out(Frames(0.4));
        const double f0 = MidiToHz(note.pitch);
        double p1 = 0, p2 = 0;
        Biquad band = Biquad::BandPass(6500, 1.2);
        for (size_t i = 0; i < out.size(); ++i) {
            double t = double(i) / SR;
            p1 += f0 / SR;
            // The overtone is not a whole multiple of the note and dies in 20 ms against 70,
            // leaving a plain tone after the knock.
            p2 += f0 * 2.76 / SR;
            double wood = (std::sin(TAU * p1) * std::exp(-t / 0.07) + 0.35 * std::sin(TAU * p2) * std::exp(-t / 0.02));
            double beads = band.Process(noise.Next()) * std::exp(-t / 0.015);
            out[i] = float(0.8 * wood + 0.3 * beads) * note.velocity;
        }
        FadeIn(out, 0.001);
        FadeTail(out);
        return out;
    }
    std::vector<float> out(Frames(0.14));
    Biquad band = Biquad::BandPass(6500, 1.2), hp = Biquad::HighPass(3000, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / SR;
        // The beads take a few milliseconds to all hit the shell.
        double env = std::min(1.0, t / 0.012) * std::exp(-std::max(0.0, t - 0.012) / 0.03);
        // The envelope peaks at 12 ms and is down to about 0.37 at 42 ms.
        out[i] = float(hp.Process(band.Process(noise.Next())) * env * 1.4) * note.velocity;
    }
    // No FadeIn is needed here, as the envelope itself starts at zero.
    FadeTail(out);
    return out;
}

}  // namespace bs::audio
