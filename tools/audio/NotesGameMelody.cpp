#include "tools/audio/NotesGameMelody.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/content/Instruments.h"
#include "engine/content/Song.h"
#include "tools/audio/TapMelody.h"

namespace bs::audio {

namespace {

constexpr int DRUMMER = 13;
constexpr int SHAKER = 2;
constexpr int TUNE = 18;  // the clarinet carries the tune

bool ReadsAsATune(const content::Melody& m) {
    if (m.notes.size() < size_t(NOTES_GAME_MIN_NOTES) || m.notes.size() > size_t(NOTES_GAME_MAX_NOTES)) return false;
    std::set<int> pitches;
    for (const auto& n : m.notes) pitches.insert(n.note);
    return int(pitches.size()) >= NOTES_GAME_MIN_DISTINCT &&
           *pitches.rbegin() - *pitches.begin() <= NOTES_GAME_MAX_SPAN;
}

// One note per beat: given pitches, bar by bar.
content::Melody BeatLine(const std::string& name, const std::vector<std::array<int, 4>>& bars) {
    content::Melody m{name, song::TEMPO_BPM, {}};
    for (size_t bar = 0; bar < bars.size(); ++bar)
        for (int beat = 0; beat < song::BEATS_PER_BAR; ++beat)
            m.notes.push_back({double(bar * song::BEATS_PER_BAR + size_t(beat)) * song::SECONDS_PER_BEAT,
                               song::SECONDS_PER_BEAT, bars[bar][size_t(beat)]});
    return m;
}

// The chord's pitch class at or just above `from`.
int AtOrAbove(int pitchClass, int from) {
    int p = from - ((from % 12) + 12) % 12 + pitchClass;
    return p < from ? p + 12 : p;
}

// Chord tones on every beat, from the chord tone nearest below the instrument's middle: the shape
// (0 root, 1 third, 2 fifth, 3 octave) differs between instruments so that no two play one line.
content::Melody Arpeggio(const std::string& name, int middle, int shape) {
    static constexpr std::array<std::array<std::array<int, 4>, 2>, 3> SHAPES{{
        {{{0, 1, 2, 3}, {3, 2, 1, 0}}},  // up, then down
        {{{0, 2, 1, 2}, {0, 2, 1, 2}}},  // broken chord
        {{{2, 3, 1, 2}, {0, 1, 2, 3}}},  // a turn from the fifth, then up
    }};
    std::vector<std::array<int, 4>> bars;
    for (int bar = 0; bar < song::BARS; ++bar) {
        const auto& chord = song::PROGRESSION[size_t(bar)];
        std::vector<int> tones;
        for (int pc : chord.pitchClasses) tones.push_back(AtOrAbove(pc, middle - 5));
        std::sort(tones.begin(), tones.end());
        tones.push_back(tones[0] + 12);
        const auto& order = SHAPES[size_t(shape % 3)][size_t(bar % 2)];
        bars.push_back(
            {tones[size_t(order[0])], tones[size_t(order[1])], tones[size_t(order[2])], tones[size_t(order[3])]});
    }
    return BeatLine(name, bars);
}

int Middle(const content::Melody& m) {
    std::vector<int> p;
    for (const auto& n : m.notes) p.push_back(n.note);
    std::sort(p.begin(), p.end());
    return p.empty() ? 60 : p[p.size() / 2];
}

}  // namespace

content::Melody NotesGameLine(int type, const Part& part, const content::Melody& tapMelody) {
    const std::string& name = tapMelody.instrument;
    if (type == DRUMMER) {
        // General MIDI toms (41 low floor .. 50 high), tuned to their note: F G A B C D, all in C major.
        // A fill that walks down each bar and lands on a chord tone on beats one and three.
        return BeatLine(name, {{48, 47, 43, 45}, {50, 48, 47, 45}, {48, 47, 45, 43}, {45, 43, 41, 43}});
    }
    if (type == SHAKER) {
        // Tuned wood blocks playing the band's tune (the clarinet's tap line).
        content::Melody tune = TapMelody(BuildPart(TUNE), name);
        return tune;
    }
    // Strummed and struck chords repeat their top note; they play their chords as arpeggios instead.
    if (part.role != Role::Chords && ReadsAsATune(tapMelody)) return tapMelody;
    // Instruments in one register get different shapes.
    int shape = type == 6 || type == 8 ? 1 : type == 7 || type == 9 ? 2 : 0;
    return Arpeggio(name, Middle(tapMelody), shape);
}

content::Melody NotesGameMelody(int type, const Part& part, const content::Melody& tapMelody) {
    content::Melody m = NotesGameLine(type, part, tapMelody);
    if (m.notes.empty()) return m;
    // The line ends on two notes at once: the last one and the chord tone below it, a small finale a
    // single tap releases.
    const content::MelodyNote last = m.notes.back();
    const auto& chord = song::ChordAtBeat(last.onset / song::SECONDS_PER_BEAT);
    int below = last.note - 1;
    while (!song::IsChordTone(chord, below)) --below;
    m.notes.push_back({last.onset, last.length, below});
    return m;
}

}  // namespace bs::audio
