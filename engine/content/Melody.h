#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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
// Throws ContentError with the reason (bad JSON, a missing or mistyped field).
Melody MelodyFromJson(std::string_view json);

void WriteMelodyJson(const std::filesystem::path& path, const Melody& melody);
Melody ReadMelodyJson(const std::filesystem::path& path);

}  // namespace bs::content
