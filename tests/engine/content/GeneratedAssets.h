#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bs::content::testing {

// Where the build put the generated media: CTest sets BS_ASSETS_DIR; a direct run falls back to
// the build folder the tests were compiled for.
inline std::filesystem::path AssetsDir() {
    if (const char* dir = std::getenv("BS_ASSETS_DIR"); dir && *dir) return dir;
    return std::filesystem::path(BS_BUILD_DIR) / "assets";
}

// The generated sounds as WAV: the asset folder, or the folder beside it in a build that ships Ogg.
inline std::filesystem::path SoundsDir() {
    const std::filesystem::path sounds = BS_SOUNDS_DIR;
    return sounds == std::filesystem::path(BS_BUILD_DIR) / "assets" ? AssetsDir() : sounds;
}

}  // namespace bs::content::testing
