#include "tools/audio/Score.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/content/Song.h"

namespace bs::audio {

namespace {

using Notes = std::vector<NoteEvent>;
constexpr double SECONDS_PER_BEAT = song::SECONDS_PER_BEAT;

// The tune everybody's part is built around (beat, beats, pitch). Strong beats (0 and 2 of a bar) land
// on chord tones so any harmony derived from it stays consonant.
struct TuneNote {
    double beat, beats;
    int pitch;
};
constexpr std::array<TuneNote, 18> TUNE{{
    {0, .5, 64}, {.5, .5, 64}, {1, 1, 67}, {2, 2, 72},                    // C
    {4, .5, 74}, {4.5, .5, 74}, {5, 1, 71}, {6, 2, 67},                   // G
    {8, .5, 72}, {8.5, .5, 72}, {9, 1, 76}, {10, 1, 69}, {11, 1, 72},     // Am
    {12, .5, 72}, {12.5, .5, 72}, {13, 1, 69}, {14, 1, 65}, {15, 1, 67},  // F (the last G passes back to E)
}};

// Accent by position in the bar: downbeats lean, offbeats lift.
float Accent(double beat) {
    double inBar = beat - 4.0 * int(beat / 4.0);
    if (inBar < 1e-6) return 0.92f;
    if (std::abs(inBar - 2) < 1e-6) return 0.85f;
    if (std::abs(inBar - int(inBar + 1e-6)) < 1e-6) return 0.78f;
    return 0.7f;
}

void Add(Notes& out, double beat, double beats, int pitch, float velocity = -1, int tag = 0) {
    out.push_back({beat, beats, pitch, velocity < 0 ? Accent(beat) : velocity, tag});
}

// Chord tones one after another a few milliseconds apart, like a hand across strings or keys.
void Strum(Notes& out, double beat, double beats, const std::vector<int>& pitches, float velocity, double spreadSeconds,
           bool down = true) {
    const double step = spreadSeconds / SECONDS_PER_BEAT;
    for (size_t i = 0; i < pitches.size(); ++i) {
        size_t k = down ? i : pitches.size() - 1 - i;
        double offset = step * double(i);
        // Later strings ring a touch softer, the way a strum loses energy across the strings.
        out.push_back({beat + offset, beats - offset, pitches[k], velocity * (1.0f - 0.04f * float(i)), down ? 0 : 1});
    }
}

// The chord tone nearest above (dir = +1) or below (dir = -1) a pitch, at least a minor third away.
int ChordToneFrom(int pitch, int dir, double beat) {
    const auto& chord = song::ChordAtBeat(beat);
    for (int p = pitch + 3 * dir;; p += dir)
        if (song::IsChordTone(chord, p)) return p;
}

// The tune harmonised a chord tone above or below. Passing tones do not get their own harmony note:
// the previous one is held through them, so no clash sounds on the weak beat.
Notes Harmony(int dir, int octave) {
    Notes out;
    for (const auto& t : TUNE) {
        if (!song::IsChordTone(song::ChordAtBeat(t.beat), t.pitch) && !out.empty()) {
            out.back().beats = t.beat + t.beats - out.back().beat;
            continue;
        }
        Add(out, t.beat, t.beats, ChordToneFrom(t.pitch, dir, t.beat) + 12 * octave);
    }
    return out;
}

Notes Tune(int octave) {
    Notes out;
    for (const auto& t : TUNE) Add(out, t.beat, t.beats, t.pitch + 12 * octave);
    return out;
}

// Per-bar helper: bars[b] is called with the bar's first beat.
template <class F>
Notes EachBar(F&& bar) {
    Notes out;
    for (int b = 0; b < song::BARS; ++b) bar(out, b, 4.0 * b);
    return out;
}

Notes Trombone() {
    // A walking counter-line that moves while the tune holds.
    constexpr std::array<std::array<int, 3>, 4> LINE{{{55, 60, 64}, {62, 59, 55}, {57, 60, 64}, {53, 57, 60}}};
    return EachBar([&](Notes& out, int b, double at) {
        Add(out, at, 1.9, LINE[size_t(b)][0]);
        Add(out, at + 2, 0.9, LINE[size_t(b)][1]);
        Add(out, at + 3, 0.9, LINE[size_t(b)][2]);
    });
}

Notes FrenchHorn() {
    // Guide tones, one long and one short per bar: E D C A stepping down under the tune.
    constexpr std::array<std::array<int, 2>, 4> LINE{{{64, 67}, {62, 59}, {60, 64}, {57, 60}}};
    return EachBar([&](Notes& out, int b, double at) {
        Add(out, at, 2.9, LINE[size_t(b)][0], 0.8f);
        Add(out, at + 3, 0.95, LINE[size_t(b)][1], 0.72f);
    });
}

Notes Xylophone() {
    // A high chord tone on the downbeat, then a rising arpeggio answering the tune's long notes.
    constexpr std::array<int, 4> TOP{79, 79, 81, 77};
    constexpr std::array<std::array<int, 4>, 4> ARP{{{72, 76, 79, 84}, {71, 74, 79, 83}, {72, 76, 81, 84}, {72, 77, 81, 84}}};
    return EachBar([&](Notes& out, int b, double at) {
        Add(out, at, 1, TOP[size_t(b)], 0.9f);
        for (int i = 0; i < 4; ++i) Add(out, at + 2 + 0.5 * i, 0.5, ARP[size_t(b)][size_t(i)], 0.62f + 0.08f * float(i));
    });
}

Notes OperaSinger() {
    // A slow descant in half notes, alternating the vowels "ah" (0) and "oh" (1).
    constexpr std::array<int, 8> LINE{76, 79, 74, 71, 72, 76, 77, 72};
    Notes out;
    for (size_t i = 0; i < LINE.size(); ++i) Add(out, 2.0 * double(i), 1.92, LINE[i], i % 2 ? 0.75f : 0.85f, int(i / 2 % 2));
    return out;
}


Notes DoubleBass() {
    // Walking quarters: root, third, fifth, back to the third; the F bar walks up to G to lead home.
    constexpr std::array<std::array<int, 4>, 4> WALK{{{36, 40, 43, 40}, {31, 35, 38, 35}, {33, 36, 40, 36}, {29, 33, 36, 31}}};
    return EachBar([&](Notes& out, int b, double at) {
        for (int i = 0; i < 4; ++i) Add(out, at + i, 0.85, WALK[size_t(b)][size_t(i)], i == 0 ? 0.95f : 0.8f);
    });
}

Notes Tuba() {
    // Oom-pah: root on the downbeat, fifth on beat three.
    constexpr std::array<std::array<int, 2>, 4> OOM{{{36, 43}, {31, 38}, {33, 40}, {29, 36}}};
    return EachBar([&](Notes& out, int b, double at) {
        Add(out, at, 0.8, OOM[size_t(b)][0], 0.9f);
        Add(out, at + 2, 0.8, OOM[size_t(b)][1], 0.8f);
    });
}

Notes BassGuitar() {
    // Syncopated pop bass: root, root on the "and" of two, then fifth and octave pops.
    constexpr std::array<int, 4> ROOT{36, 43, 45, 41};
    return EachBar([&](Notes& out, int b, double at) {
        int r = ROOT[size_t(b)];
        Add(out, at, 1.2, r, 0.95f);
        Add(out, at + 1.5, 0.8, r, 0.8f);
        Add(out, at + 2.5, 0.42, r + 7, 0.75f);
        Add(out, at + 3, 0.42, r + 12, 0.8f);
        Add(out, at + 3.5, 0.42, r + 7, 0.7f);
    });
}

Notes UprightPiano() {
    // Stride: left hand bass on one and three, right hand chords on two and four.
    constexpr std::array<std::array<int, 2>, 4> LH{{{48, 43}, {43, 38}, {45, 40}, {41, 36}}};
    const std::array<std::vector<int>, 4> RH{{{64, 67, 72}, {62, 67, 71}, {64, 69, 72}, {65, 69, 72}}};
    return EachBar([&](Notes& out, int b, double at) {
        Add(out, at, 0.9, LH[size_t(b)][0], 0.85f);
        Strum(out, at + 1, 0.45, RH[size_t(b)], 0.7f, 0.004);
        Add(out, at + 2, 0.9, LH[size_t(b)][1], 0.8f);
        Strum(out, at + 3, 0.45, RH[size_t(b)], 0.68f, 0.004);
    });
}

Notes GrandPiano() {
    // Ballad chords: a wide chord held for three beats, a softer inversion on beat four.
    const std::array<std::vector<int>, 4> LONG{{{36, 48, 64, 67, 72}, {31, 43, 62, 67, 71}, {33, 45, 64, 69, 72}, {29, 41, 65, 69, 72}}};
    const std::array<std::vector<int>, 4> SHORT{{{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}}};
    return EachBar([&](Notes& out, int b, double at) {
        Strum(out, at, 2.95, LONG[size_t(b)], 0.78f, 0.012);
        Strum(out, at + 3, 0.95, SHORT[size_t(b)], 0.6f, 0.008);
    });
}

Notes ElectricGuitar() {
    // Push rhythm: one, the "and" of two, the "and" of three, four; up-strums on the offbeats.
    const std::array<std::vector<int>, 4> CHORD{{{48, 55, 60, 64}, {43, 50, 55, 59}, {45, 52, 57, 60}, {41, 48, 53, 57}}};
    return EachBar([&](Notes& out, int b, double at) {
        const auto& c = CHORD[size_t(b)];
        Strum(out, at, 0.9, c, 0.85f, 0.009, true);
        Strum(out, at + 1.5, 0.45, c, 0.65f, 0.007, false);
        Strum(out, at + 2.5, 0.45, c, 0.65f, 0.007, false);
        Strum(out, at + 3, 0.9, c, 0.8f, 0.009, true);
    });
}

Notes Accordion() {
    // 3 + 3 + 2 eighths: a lilting dance rhythm on sustained reed chords.
    const std::array<std::vector<int>, 4> CHORD{{{55, 60, 64}, {55, 59, 62}, {57, 60, 64}, {57, 60, 65}}};
    return EachBar([&](Notes& out, int b, double at) {
        const auto& c = CHORD[size_t(b)];
        for (int p : c) Add(out, at, 1.35, p, 0.85f);
        for (int p : c) Add(out, at + 1.5, 1.35, p, 0.72f);
        for (int p : c) Add(out, at + 3, 0.9, p, 0.75f);
    });
}

Notes Ukulele() {
    // Island strum D D U U D U with the instrument's re-entrant voicings (high G string first).
    const std::array<std::vector<int>, 4> CHORD{{{67, 60, 64, 72}, {67, 62, 67, 71}, {69, 60, 64, 69}, {69, 60, 65, 69}}};
    constexpr std::array<double, 6> AT{0, 1, 1.5, 2.5, 3, 3.5};
    constexpr std::array<bool, 6> DOWN{true, true, false, false, true, false};
    constexpr std::array<float, 6> VEL{0.9f, 0.75f, 0.6f, 0.62f, 0.78f, 0.6f};
    return EachBar([&](Notes& out, int b, double at) {
        for (size_t i = 0; i < AT.size(); ++i) {
            double next = i + 1 < AT.size() ? AT[i + 1] : 4.0;
            Strum(out, at + AT[i], next - AT[i], CHORD[size_t(b)], VEL[i], 0.011, DOWN[i]);
        }
    });
}

Notes Harp() {
    // Rising arpeggio across two octaves, turning back at the top; each string rings on.
    const std::array<std::array<int, 8>, 4> ARP{{{48, 55, 60, 64, 67, 72, 76, 72},
                                                 {43, 50, 55, 59, 62, 67, 71, 67},
                                                 {45, 52, 57, 60, 64, 69, 72, 69},
                                                 {41, 48, 53, 57, 60, 65, 69, 65}}};
    return EachBar([&](Notes& out, int b, double at) {
        for (int i = 0; i < 8; ++i) Add(out, at + 0.5 * i, i == 0 ? 3.0 : 1.6, ARP[size_t(b)][size_t(i)], i == 0 ? 0.85f : 0.62f + 0.03f * float(i));
    });
}

Notes Drums() {
    constexpr int KICK = 36, SNARE = 38, CLOSED_HAT = 42, OPEN_HAT = 46;
    return EachBar([&](Notes& out, int b, double at) {
        Add(out, at, 0.5, KICK, 0.95f);
        Add(out, at + 2, 0.5, KICK, 0.9f);
        if (b != 3) Add(out, at + 2.5, 0.5, KICK, 0.7f);
        Add(out, at + 1, 0.5, SNARE, 0.85f);
        if (b != 3) {
            Add(out, at + 3, 0.5, SNARE, 0.88f);
        } else {
            // A little fill leads back to the top of the loop.
            Add(out, at + 3, 0.25, SNARE, 0.7f);
            Add(out, at + 3.25, 0.25, SNARE, 0.55f);
            Add(out, at + 3.5, 0.25, SNARE, 0.75f);
            Add(out, at + 3.75, 0.25, SNARE, 0.9f);
        }
        for (int i = 0; i < 8; ++i) {
            if (b == 3 && i >= 6) break;
            bool open = (b == 1 && i == 7);
            Add(out, at + 0.5 * i, 0.5, open ? OPEN_HAT : CLOSED_HAT, i % 2 ? 0.5f : 0.72f);
        }
    });
}

Notes Shaker() {
    // Sixteenths, leaning on the "and" of every beat.
    constexpr std::array<float, 4> VEL{0.55f, 0.32f, 0.95f, 0.4f};
    Notes out;
    for (int i = 0; i < song::BEATS * 4; ++i) Add(out, 0.25 * i, 0.25, 82, VEL[size_t(i % 4)]);
    return out;
}

}  // namespace

Part BuildPart(int type) {
    Part p;
    switch (type) {
        case 0: p = {Role::Melody, Trombone(), 57}; break;
        case 1: p = {Role::Chords, ElectricGuitar(), 27}; break;
        case 2: p = {Role::Percussion, Shaker(), 0, 9, true}; break;
        case 3: p = {Role::Bass, DoubleBass(), 32, 0, true}; break;
        case 4: p = {Role::Melody, Xylophone(), 13}; break;
        case 5: p = {Role::Melody, OperaSinger(), 52}; break;
        case 6: p = {Role::Chords, UprightPiano(), 1}; break;
        case 7: p = {Role::Chords, Harp(), 46}; break;
        case 8: p = {Role::Chords, Accordion(), 21}; break;
        case 9: p = {Role::Chords, Ukulele(), 24}; break;
        case 10: p = {Role::Melody, Tune(1), 78}; break;
        case 11: p = {Role::Bass, Tuba(), 58, 0, true}; break;
        case 12: p = {Role::Bass, BassGuitar(), 33, 0, true}; break;
        case 13: p = {Role::Percussion, Drums(), 0, 9, true}; break;
        case 14: p = {Role::Chords, GrandPiano(), 0}; break;
        case 15: p = {Role::Melody, Harmony(+1, 0), 40}; break;
        case 16: p = {Role::Melody, Harmony(-1, 0), 56}; break;
        case 17: p = {Role::Melody, FrenchHorn(), 60}; break;
        case 18: p = {Role::Melody, Tune(0), 71}; break;
        default: throw std::out_of_range("no part for character type " + std::to_string(type));
    }
    std::stable_sort(p.notes.begin(), p.notes.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.beat < b.beat; });
    return p;
}

}  // namespace bs::audio
