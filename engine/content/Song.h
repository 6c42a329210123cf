#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace bs::song {

// Every loop of the band shares one clock: 120 BPM in 4/4, four bars, C major.
// The loop length is an exact number of frames so that loops started together stay in step forever.
constexpr int SAMPLE_RATE = 48000;
constexpr double TEMPO_BPM = 120.0;
constexpr int BEATS_PER_BAR = 4;
constexpr int BARS = 4;
constexpr int BEATS = BEATS_PER_BAR * BARS;
constexpr double SECONDS_PER_BEAT = 60.0 / TEMPO_BPM;
constexpr double LOOP_SECONDS = BEATS * SECONDS_PER_BEAT;
constexpr int64_t LOOP_FRAMES = 384000;
static_assert(LOOP_FRAMES == int64_t(LOOP_SECONDS * SAMPLE_RATE), "the loop must be a whole number of frames");

// One chord per bar: I - V - vi - IV. Pitch classes, root first.
struct Chord {
    const char* name;
    std::array<int, 3> pitchClasses;
};
constexpr std::array<Chord, BARS> PROGRESSION{{
    {"C", {0, 4, 7}},
    {"G", {7, 11, 2}},
    {"Am", {9, 0, 4}},
    {"F", {5, 9, 0}},
}};

// C major scale, as pitch classes.
constexpr std::array<int, 7> SCALE{0, 2, 4, 5, 7, 9, 11};

constexpr const Chord& ChordAtBeat(double beat) {
    int bar = int(beat / BEATS_PER_BAR) % BARS;
    if (bar < 0) bar += BARS;
    return PROGRESSION[size_t(bar)];
}

constexpr bool IsChordTone(const Chord& chord, int midiNote) {
    int pc = ((midiNote % 12) + 12) % 12;
    for (int c : chord.pitchClasses)
        if (c == pc) return true;
    return false;
}

constexpr bool IsInScale(int midiNote) {
    int pc = ((midiNote % 12) + 12) % 12;
    for (int s : SCALE)
        if (s == pc) return true;
    return false;
}

}  // namespace bs::song
