#pragma once
#include <string>

#include "engine/content/Melody.h"
#include "tools/audio/Score.h"

namespace bs::audio {

// The melody a child plays in the notes game, one tap per note, and the bubbles game's notes.
// It must read as a tune on the panel: in C major, on the bar's chord on the strong beats, at least
// MIN_DISTINCT pitches, and no wider than MAX_SPAN semitones (the panel's width at 30 units a step).
constexpr int NOTES_GAME_MIN_DISTINCT = 4;
constexpr int NOTES_GAME_MAX_SPAN = 21;
constexpr int NOTES_GAME_MIN_NOTES = 8;
constexpr int NOTES_GAME_MAX_NOTES = 25;

// A part's tap melody where it already is such a tune; otherwise (strummed chords that repeat their
// top note, arpeggios wider than the panel, drums and the shaker) a line of the bar's chord tones in
// the instrument's register: toms for the drummer, tuned wood blocks for the shaker. Every line ends
// on two notes struck together (the last one and the chord tone below it).
content::Melody NotesGameMelody(int type, const Part& part, const content::Melody& tapMelody);

}  // namespace bs::audio
