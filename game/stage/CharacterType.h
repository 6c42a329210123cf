#pragma once
#include <cstdint>
#include <string_view>

namespace bs {

// The 19 musicians, one per instrument. Per-type scene data is indexed by this number.
enum class CharacterType : int32_t {
    Trambon = 0,
    Elektrogitara = 1,
    GreenShaiker = 2,
    Kontrabas = 3,
    QuibKsilofon = 4,
    OperniyPevec = 5,
    Pianino = 6,
    PinkArfa = 7,
    RedAkkordeon = 8,
    SaladUkulele = 9,
    SvistChechyotka = 10,
    Tuba = 11,
    BlupBasGitara = 12,
    DrummerBoy = 13,
    MamaPiano = 14,
    Skripka = 15,
    Truba = 16,
    Valtorna = 17,
    YellowKlarnet = 18,
};

constexpr int CHARACTER_TYPE_COUNT = 19;

std::string_view CharacterTypeName(CharacterType type);

// Where a character stands.
enum class CharacterPlace : int32_t { InCarousel = 0, InSpot = 1 };

}  // namespace bs
