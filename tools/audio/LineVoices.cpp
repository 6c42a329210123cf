/*
 * Turns note lists into sound for voices that sing or whistle one line at a time. RenderNote and
 * RenderLoop both call BuildLine, which lays out pitch, loudness and tag frame by frame, and then
 * hand those curves to the concrete class's Voice, which does the synthesis. LineShape supplies
 * the envelope, vibrato, glide time and articulation that BuildLine needs. The rendering methods
 * are const and keep no state between calls.
 */
#include "tools/audio/LineVoices.h"

#include <algorithm>
#include <array>

#include "engine/content/Song.h"

namespace bs::audio {

LineVoice::Line LineVoice::BuildLine(std::span<const PlayedNote> notes, size_t frames, uint64_t seed) const {
    const Shape shape = LineShape();
    Line line{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    if (notes.empty()) return line;
    Noise noise(seed);
    OnePole wander(2.0), tagSmooth(6.0);
    // This index only moves forward, so the notes must arrive in order of start time; RenderLoop
    // sorts them for this reason.
    size_t current = 0;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / SR;
        while (current + 1 < notes.size() && notes[current + 1].start <= t) ++current;
        const PlayedNote& n = notes[current];
        double semis = n.pitch;
        double since = t - n.start;
        // The pitch eases from the previous note's written pitch along a smoothstep, flat at both
        // ends so the slide has no corner. Going from 60 to 64, a quarter of the way through the
        // glide gives u = 0.15625 and pitch 60.625. The first note has no predecessor and starts
        // directly on pitch.
        if (current > 0 && since >= 0 && since < shape.glideSeconds) {
            double u = since / shape.glideSeconds;
            u = u * u * (3 - 2 * u);
            semis = notes[current - 1].pitch + (n.pitch - notes[current - 1].pitch) * u;
        }
        // Before the first note starts, since is negative, so vibrato time is held at zero.
        double cents = shape.vibrato.CentsAt(std::max(0.0, since)) + wander.Process(noise.Next()) * 30.0;
        line.hz[i] = float(MidiToHz(semis) * CentsToRatio(cents));
        line.tag[i] = tagSmooth.Process(float(n.tag));
    }
    // Envelopes merge by maximum rather than by sum, so a release tail overlapping the next note
    // does not swell the loudness of what is still a single voice. An articulation of 0.96 makes a
    // 0.5 s note sound for 0.48 s before its release.
    for (const auto& n : notes) {
        double sounded = n.length * shape.articulation;
        size_t from = Frames(std::max(0.0, n.start));
        size_t to = std::min(frames, Frames(n.start + sounded + shape.envelope.release));
        for (size_t i = from; i < to; ++i) {
            float e = shape.envelope.At(double(i) / SR - n.start, sounded) * n.velocity;
            line.env[i] = std::max(line.env[i], e);
        }
    }
    return line;
}

std::vector<float> LineVoice::RenderNote(const PlayedNote& note, uint64_t seed) const {
    PlayedNote n = note;
    // The buffer holds this note alone, so its place in the song is dropped and it begins at frame
    // 0.
    n.start = 0;
    const size_t frames = Frames(note.length + LineShape().envelope.release);
    std::vector<float> out(frames, 0.0f);
    Voice(BuildLine(std::span(&n, 1), frames, seed), out, seed);
    return out;
}

void LineVoice::RenderLoop(std::span<const PlayedNote> notes, std::vector<float>& loop, uint64_t seed) const {
    const size_t length = loop.size();
    const double loopSeconds = double(length) / SR;
    std::vector<PlayedNote> twice;
    for (int pass = 0; pass < 2; ++pass)
        for (auto n : notes) {
            n.start += pass * loopSeconds;
            twice.push_back(n);
        }
    // The input need not be sorted, but BuildLine's forward scan needs start order across both
    // copies.
    std::sort(twice.begin(), twice.end(), [](const PlayedNote& a, const PlayedNote& b) { return a.start < b.start; });
    std::vector<float> out(2 * length, 0.0f);
    Voice(BuildLine(twice, out.size(), seed), out, seed);
    // Release tails from the end of the first pass ring into the second, so the kept half joins up
    // at the loop point. The result is added to what the caller's buffer already holds.
    for (size_t i = 0; i < length; ++i) loop[i] += out[length + i];
}

LineVoice::Shape WhistleVoice::LineShape() const { return {{0.035, 0.15, 0.85, 0.07}, {5.2, 22, 0.1, 0.2}, 0.045, 0.86}; }

void WhistleVoice::Voice(const Line& line, std::vector<float>& out, uint64_t seed) const {
    AddHarmonics(
        line.hz, 3, [&](int n, double, size_t i) { return line.env[i] * (n == 1 ? 1.0 : n == 2 ? 0.025 : 0.008); }, out);
    // Breath: noise in a narrow band that follows the pitch, plus a little hiss.
    Noise noise(seed ^ 0x5715);
    // The fallback frequency keeps hz[0] from being read when the line is empty.
    Biquad band = Biquad::BandPass(line.hz.empty() ? 1000 : line.hz[0], 7);
    Biquad hiss = Biquad::HighPass(5000, 0.7);
    for (size_t i = 0; i < out.size() && i < line.hz.size(); ++i) {
        if (i % 64 == 0) band.Retune(Biquad::BandPass(line.hz[i], 7));  // follow the pitch, keep the state
        float x = noise.Next();
        out[i] += line.env[i] * (0.09f * band.Process(x) + 0.006f * hiss.Process(x));
    }
}

LineVoice::Shape SingerVoice::LineShape() const { return {{0.09, 0.3, 0.9, 0.2}, {5.7, 45, 0.12, 0.35}, 0.09, 0.96}; }

void SingerVoice::Voice(const Line& line, std::vector<float>& out, uint64_t seed) const {
    struct Formant {
        double hz, bandwidth, db;
    };
    // Soprano vowels: "ah" and "oh"; bandwidths are widened because a high voice samples the formants sparsely.
    static constexpr Formant AH[] = {{800, 200, 0}, {1150, 220, -6}, {2900, 300, -28}, {3900, 320, -20}, {4950, 340, -40}};
    static constexpr Formant OH[] = {{450, 180, 0}, {800, 200, -9}, {2830, 260, -22}, {3800, 320, -22}, {4950, 340, -40}};
    // Decibels become amplitude factors once, on the first call, instead of for each harmonic and
    // frame; -6 dB gives about 0.5.
    static const auto gains = [] {
        std::array<std::array<double, 5>, 2> g{};
        for (size_t k = 0; k < 5; ++k) {
            g[0][k] = std::pow(10.0, AH[k].db / 20);
            g[1][k] = std::pow(10.0, OH[k].db / 20);
        }
        return g;
    }();
    // Sums one resonance curve per formant at harmonic frequency h. With a centre of 800 Hz and a
    // bandwidth of 200 Hz, a harmonic at 900 Hz has x = 1 and gets 0.707 of that formant's gain.
    // When f0 is 880 Hz the first centre moves up to 950.4 Hz. The 0.02 base keeps harmonics far
    // from every formant from vanishing.
    auto response = [](const Formant (&vowel)[5], const std::array<double, 5>& gain, double h, double f0) {
        double sum = 0.02;
        for (size_t k = 0; k < 5; ++k) {
            // A soprano opens her first formant up to the sung pitch so the fundamental rings.
            double centre = k == 0 ? std::max(vowel[k].hz, f0 * 1.08) : vowel[k].hz;
            double x = (h - centre) / (vowel[k].bandwidth / 2);
            sum += gain[k] / std::sqrt(1 + x * x);
        }
        return sum;
    };
    AddHarmonics(
        line.hz, 24,
        [&](int n, double h, size_t i) {
            // Loudness scales the harmonic and also flattens the source's rolloff. For n = 10 the
            // rolloff alone is about 0.041 at e = 1 but about 0.021 at e = 0.5.
            double e = line.env[i];
            double f0 = line.hz[i];
            // The tag is smoothed in BuildLine, so a vowel change passes through blends of both
            // responses instead of switching abruptly.
            double v = std::clamp(double(line.tag[i]), 0.0, 1.0);
            double formants = (1 - v) * response(AH, gains[0], h, f0) + v * response(OH, gains[1], h, f0);
            // Louder singing brightens the source.
            return e * formants * std::exp(-(n - 1) * (0.25 - 0.15 * e)) / n;
        },
        out);
    // The altered seed gives the breath a different noise sequence from the one BuildLine uses for
    // pitch wander.
    Noise noise(seed ^ 0x0DE);
    Biquad breath = Biquad::BandPass(1100, 1.0);
    for (size_t i = 0; i < out.size() && i < line.env.size(); ++i) out[i] += 0.01f * line.env[i] * breath.Process(noise.Next());
}

}  // namespace bs::audio
