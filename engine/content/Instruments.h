#pragma once
#include <array>
#include <string_view>

namespace bs::content {

// Asset names of the musicians, indexed by CharacterType (0..18); loops, melodies and note clips
// are stored under these names.
constexpr int INSTRUMENT_COUNT = 19;
constexpr std::array<std::string_view, INSTRUMENT_COUNT> INSTRUMENT_NAMES{
    "Trambon",      "Elektrogitara",   "GreenShaiker", "Kontrabas",     "QuibKsilofon",
    "OperniyPevec", "Pianino",         "PinkArfa",     "RedAkkordeon",  "SaladUkulele",
    "SvistChechyotka", "Tuba",         "BlupBasGitara", "DrummerBoy",   "MamaPiano",
    "Skripka",      "Truba",           "Valtorna",     "YellowKlarnet",
};

// Unpitched musicians: their melody notes name drum sounds, not pitches.
constexpr bool IsPercussion(int type) { return type == 2 || type == 13; }

}  // namespace bs::content
