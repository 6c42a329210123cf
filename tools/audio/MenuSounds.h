#pragma once
#include <array>
#include <filesystem>
#include <string_view>

namespace bs::audio {

// The menu plays a short taste of each stage's band when its panel comes up: four musicians per stage,
// no musician in two stages, so every panel sounds like itself.
struct MenuSound {
    std::string_view stage;
    std::array<std::string_view, 4> musicians;
};

inline constexpr std::array<MenuSound, 4> MENU_SOUNDS{{
    {"NewYork", {"Trambon", "Pianino", "Kontrabas", "DrummerBoy"}},
    {"Lava", {"Elektrogitara", "BlupBasGitara", "Tuba", "GreenShaiker"}},
    {"Sea", {"SaladUkulele", "QuibKsilofon", "PinkArfa", "YellowKlarnet"}},
    {"Christmas", {"Skripka", "Valtorna", "RedAkkordeon", "Truba"}},
}};

inline constexpr double MENU_SOUND_SECONDS = 4;  // two bars of the song
inline constexpr double MENU_SOUND_FADE = 0.5;   // faded out at the end

// Mixes audio/menu/<Stage>.wav from the levelled loops already written to `assets`.
void GenerateMenuSounds(const std::filesystem::path& assets);

}  // namespace bs::audio
