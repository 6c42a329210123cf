/*
 * Looks up a musician's name in a table kept in enum order, so a new type needs its name at the
 * matching index.
 */
#include "game/stage/CharacterType.h"

#include <array>

namespace bs {

std::string_view CharacterTypeName(CharacterType type) {
    static constexpr std::array<std::string_view, CHARACTER_TYPE_COUNT> NAMES = {
        "Trambon",      "Elektrogitara", "GreenShaiker",    "Kontrabas", "QuibKsilofon",  "OperniyPevec", "Pianino",
        "PinkArfa",     "RedAkkordeon",  "SaladUkulele",    "SvistChechyotka", "Tuba",    "BlupBasGitara", "DrummerBoy",
        "MamaPiano",    "Skripka",       "Truba",           "Valtorna",  "YellowKlarnet"};
    int i = int(type);
    // Types 0 to 18 read the table; -1 or 19 gives "Unknown".
    return i >= 0 && i < CHARACTER_TYPE_COUNT ? NAMES[size_t(i)] : std::string_view("Unknown");
}

}  // namespace bs
