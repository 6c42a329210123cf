#pragma once
#include <vector>

namespace bs::audio {

// One note of a musician's part, in beats from the loop start.
struct NoteEvent {
    double beat = 0;
    double beats = 1;
    int pitch = 60;
    float velocity = 0.8f;
    int tag = 0;  // per voice: the singer's vowel, a strum direction
};

enum class Role { Bass, Chords, Melody, Percussion };

struct Part {
    Role role = Role::Melody;
    std::vector<NoteEvent> notes;  // sorted by beat
    int midiProgram = 0;           // General MIDI program for the .mid file
    int midiChannel = 0;
    bool tapLowest = false;        // a chord's tappable note: the lowest (bass, drums) or the highest
};

// The song's part for a CharacterType (0..18): the band's arrangement of one tune over C G Am F.
Part BuildPart(int type);

}  // namespace bs::audio
