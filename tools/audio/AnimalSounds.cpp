#include "tools/audio/AnimalSounds.h"

#include <cmath>
#include <string>

#include "engine/content/Song.h"
#include "engine/content/WavFile.h"
#include "tools/audio/Dsp.h"
#include "tools/audio/OneShotLevel.h"

namespace bs::audio {

namespace {

namespace fs = std::filesystem;

// How one animal's syllable is made: a harmonic voice (or a whistle) through two moving formants.
struct AnimalVoice {
    int octave;       // semitones added to the tune: animals sing in their own register
    double rolloff;   // harmonic n has amplitude n^-rolloff; large = a pure whistle
    double noise;     // breath or rasp mixed into the source
    double f1a, f2a;  // formants at the syllable's start (Hz)...
    double f1b, f2b;  // ...and at its end: the vowel glide that makes "me-ow" or "mo-o"
    double glideIn;   // semitones below the note the syllable starts, sliding up
    double fallEnd;   // semitones it drops at the very end
    double vibratoHz, vibratoSemis;
    double tremoloHz, tremoloDepth;
    double maxSeconds;  // a bark stays short however long the note
    double attack, release;
};

// Cat, Dog, Frog, Bird, Duck, Cow, Sheep, Pig, Owl, Mouse.
const AnimalVoice VOICES[] = {
    {12, 1.1, 0.02, 350, 2300, 800, 1100, 1.5, 2.0, 5.5, 0.25, 0, 0, 0.9, 0.03, 0.10},    // me-ow
    {0, 0.9, 0.25, 500, 1000, 350, 800, 3.0, 5.0, 0, 0, 0, 0, 0.22, 0.005, 0.06},         // woof
    {-12, 0.7, 0.10, 400, 1400, 500, 1200, 0.5, 1.0, 0, 0, 28, 0.9, 0.45, 0.01, 0.05},    // ribbit
    {24, 4.0, 0.00, 2000, 4000, 2000, 4000, 4.0, 0.0, 14, 0.35, 0, 0, 0.5, 0.01, 0.06},   // tweet
    {12, 0.6, 0.08, 900, 1500, 800, 1300, 0.0, 3.0, 0, 0, 0, 0, 0.3, 0.01, 0.05},         // quack
    {-12, 1.3, 0.04, 300, 700, 350, 800, 2.0, 1.0, 4.0, 0.15, 0, 0, 1.2, 0.08, 0.20},     // mooo
    {12, 1.0, 0.05, 700, 1250, 750, 1300, 1.0, 1.0, 0, 0, 9, 0.6, 0.8, 0.03, 0.10},       // baa-a-a
    {0, 0.8, 0.20, 500, 1400, 400, 1100, 2.0, 4.0, 0, 0, 40, 0.5, 0.3, 0.01, 0.05},       // oink
    {0, 2.6, 0.08, 300, 700, 300, 700, 1.0, 1.5, 3.0, 0.1, 0, 0, 0.7, 0.05, 0.15},        // hoo
    {24, 3.0, 0.00, 2500, 4500, 2500, 4500, 3.0, 2.0, 20, 0.5, 0, 0, 0.22, 0.005, 0.04},  // squeak
};

// The rain's finale: a bright horn call up the C chord, held at the top with its third and fifth.
const AnimalVoice FANFARE_HORN{0, 0.75, 0.01, 650, 1500, 800, 1700, 0.6, 0.0, 5.5, 0.12, 0, 0, 1.6, 0.015, 0.3};

const std::vector<SongNote> SONGS[ANIMAL_SONGS] = {
    {{1, 60}, {1, 64}, {1, 67}, {2, 72}},                             // up the chord and home
    {{0.5, 67}, {0.5, 69}, {0.5, 67}, {0.5, 64}, {1, 62}, {2, 60}},   // a little run down
    {{1, 64}, {1, 62}, {1, 60}, {1, 62}, {1, 64}, {1, 64}, {2, 64}},  // the lamb's tune
    {{1, 60}, {1, 60}, {1, 67}, {1, 67}, {1, 69}, {1, 69}, {2, 67}},  // the star's tune
};

constexpr int NOTE_PITCHES[ANIMAL_NOTES] = {60, 64, 67, 69, 72};
constexpr double RAIN_NOTE_BEATS = 1.2;

std::vector<float> Syllable(const AnimalVoice& v, int pitch, double noteSeconds, uint64_t seed) {
    const double length = std::min(noteSeconds * 0.92, v.maxSeconds);
    const size_t frames = Frames(length + v.release);
    std::vector<float> out(frames, 0.0f);
    const double f0 = MidiToHz(pitch + v.octave);
    const auto& sine = SineTable::Get();
    Noise noise(seed);
    Biquad f1 = Biquad::BandPass(v.f1a, 4), f2 = Biquad::BandPass(v.f2a, 5);
    Adsr env{v.attack, 0.3, 0.8, v.release};
    double phase = 0;
    const int maxHarmonics = 24;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / SR, u = std::min(1.0, t / std::max(length, 1e-3));
        if (i % 64 == 0) {
            f1.Retune(Biquad::BandPass(v.f1a + (v.f1b - v.f1a) * u, 4));
            f2.Retune(Biquad::BandPass(v.f2a + (v.f2b - v.f2a) * u, 5));
        }
        double semis = -v.glideIn * std::exp(-t / 0.03);
        semis += v.vibratoSemis * std::sin(TAU * v.vibratoHz * t) * std::min(1.0, t / 0.15);
        if (t > length - 0.08) semis -= v.fallEnd * (t - (length - 0.08)) / 0.08;
        const double hz = f0 * std::pow(2.0, semis / 12.0);
        phase += hz / SR;
        double voice = 0;
        for (int n = 1; n <= maxHarmonics && n * hz < 9000; ++n) voice += sine(phase * n) / std::pow(n, v.rolloff);
        double source = voice + v.noise * noise.Next() * 3;
        double shaped = v.rolloff > 2.5
                            ? source
                            : 0.25 * source + 2.5 * f1.Process(float(source)) + 1.8 * f2.Process(float(source));
        double amp = env.At(t, length);
        if (v.tremoloHz > 0) amp *= 1 - v.tremoloDepth * (0.5 + 0.5 * std::cos(TAU * v.tremoloHz * t));
        out[i] = float(shaped * amp);
    }
    return out;
}

void Write(const fs::path& path, const std::vector<float>& samples) {
    OrThrow(content::WriteWav(path, {song::SAMPLE_RATE, content::ToPcm16(samples)}));
}

}  // namespace

const std::vector<SongNote>& AnimalSong(int k) { return SONGS[size_t(k) % ANIMAL_SONGS]; }

int AnimalNotePitch(int k) { return NOTE_PITCHES[size_t(k) % ANIMAL_NOTES]; }

std::vector<float> SingAnimalSong(int animal, const std::vector<SongNote>& notes, uint64_t seed) {
    const AnimalVoice& v = VOICES[size_t(animal) % ANIMALS.size()];
    double beats = 0;
    for (const auto& n : notes) beats += n.beats;
    std::vector<float> out(Frames(beats * song::SECONDS_PER_BEAT + v.release + 0.05), 0.0f);
    double at = 0;
    for (size_t k = 0; k < notes.size(); ++k) {
        auto s = Syllable(v, notes[k].pitch, notes[k].beats * song::SECONDS_PER_BEAT, seed + k * 131);
        const size_t start = Frames(at * song::SECONDS_PER_BEAT);
        for (size_t i = 0; i < s.size() && start + i < out.size(); ++i) out[start + i] += s[i];
        at += notes[k].beats;
    }
    FadeIn(out, 0.003);
    // Played on a tap over the ducked band: as loud as every other game sound.
    LevelOneShot(out);
    return out;
}

std::vector<float> Fanfare() {
    const AnimalVoice& v = FANFARE_HORN;
    const SongNote call[] = {{0.5, 60}, {0.5, 64}, {0.5, 67}, {0.5, 72}, {0.25, 67}};
    const int chord[] = {72, 76, 79};
    const double chordAt = 2.25, chordBeats = 3;
    std::vector<float> out(Frames((chordAt + chordBeats) * song::SECONDS_PER_BEAT + v.release + 0.05), 0.0f);
    auto add = [&](const std::vector<float>& s, double beat) {
        const size_t start = Frames(beat * song::SECONDS_PER_BEAT);
        for (size_t i = 0; i < s.size() && start + i < out.size(); ++i) out[start + i] += s[i];
    };
    double at = 0;
    for (size_t k = 0; k < std::size(call); ++k) {
        add(Syllable(v, call[k].pitch, call[k].beats * song::SECONDS_PER_BEAT, 0xFA4F + k), at);
        at += call[k].beats;
    }
    for (size_t k = 0; k < std::size(chord); ++k)
        add(Syllable(v, chord[k], chordBeats * song::SECONDS_PER_BEAT, 0xC40D + k), chordAt);
    FadeIn(out, 0.003);
    LevelOneShot(out);
    return out;
}

void GenerateAnimalSounds(const fs::path& assets) {
    fs::create_directories(assets / "audio" / "minigames");
    Write(assets / "audio" / "minigames" / "fanfare.wav", Fanfare());
    for (size_t a = 0; a < ANIMALS.size(); ++a) {
        const fs::path dir = assets / "audio" / "animals" / std::string(ANIMALS[a]);
        fs::create_directories(dir);
        const uint64_t seed = 0xA21AA15ull + a * 977;
        for (int k = 0; k < ANIMAL_SONGS; ++k)
            Write(dir / ("song" + std::to_string(k) + ".wav"),
                  SingAnimalSong(int(a), AnimalSong(k), seed + uint64_t(k)));
        for (int k = 0; k < ANIMAL_NOTES; ++k)
            Write(dir / ("note" + std::to_string(k) + ".wav"),
                  SingAnimalSong(int(a), {{RAIN_NOTE_BEATS, AnimalNotePitch(k)}}, seed + 50 + uint64_t(k)));
    }
}

}  // namespace bs::audio
