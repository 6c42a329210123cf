#pragma once
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace bs::audio {

// The animals of the choir and the rain, as the pictures name them (tools/sprites/Animals.h).
constexpr std::array<std::string_view, 10> ANIMALS{"Cat", "Dog",   "Frog", "Bird", "Duck",
                                                   "Cow", "Sheep", "Pig",  "Owl",  "Mouse"};
// Per animal: audio/animals/<Name>/song<k>.wav for the choir and note<k>.wav for the rain.
constexpr int ANIMAL_SONGS = 4;
constexpr int ANIMAL_NOTES = 5;

// A note of an animal song, in beats of the band's tempo; pitch in MIDI numbers around middle C,
// before the animal's own octave.
struct SongNote {
    double beats;
    int pitch;
};
// The choir's short tunes, all in C major.
const std::vector<SongNote>& AnimalSong(int k);
// The rain's notes, rising up the row: C E G A C'.
int AnimalNotePitch(int k);

// One animal singing `notes` in its own voice: one syllable per note (a meow, a woof, a ribbit...).
std::vector<float> SingAnimalSong(int animal, const std::vector<SongNote>& notes, uint64_t seed);

// The rain's finale call: audio/minigames/fanfare.wav.
std::vector<float> Fanfare();

// Writes every animal's songs and notes, and the finale call, under `assets`.
void GenerateAnimalSounds(const std::filesystem::path& assets);

}  // namespace bs::audio
