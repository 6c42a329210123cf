#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace bs::content {

// One tappable note: when it starts and how long it lasts (seconds from the loop start), and its MIDI
// note number (for drums, the General MIDI drum sound).
struct MelodyNote {
    double onset = 0;
    double length = 0;
    int note = 60;

    bool operator==(const MelodyNote&) const = default;
};

// An instrument's line as the player taps it.
struct Melody {
    std::string instrument;
    double tempo = 120;
    std::vector<MelodyNote> notes;

    bool operator==(const Melody&) const = default;
};

// {"instrument": "...", "tempo": 120, "notes": [{"onset": 0.0, "length": 0.5, "note": 60}, ...]}
std::string MelodyToJson(const Melody& melody);
// ErrorKind::Format with the reason ("melody: notes[2] has no \"note\"", "melody: not valid JSON: ...");
// the location is the JSON pointer of the member at fault.
Result<Melody> MelodyFromJson(std::string_view json, const std::string& source = {});

// Creates missing folders; replaces the file atomically.
Result<Done> WriteMelodyJson(const std::filesystem::path& path, const Melody& melody);
Result<Melody> ReadMelodyJson(const std::filesystem::path& path);

}  // namespace bs::content
