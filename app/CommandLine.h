#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace bs {

// What the player was asked to do.
struct PlayerOptions {
    std::string scene;  // empty: the intro
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<double> seconds;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    std::optional<std::string> recordAudio;
    std::optional<std::string> dump;
    // Outside services (override settings.json in the data folder).
    std::optional<std::string> promotionUrl;
    std::optional<bool> analytics;
    std::optional<bool> parentalGate;
    std::optional<std::string> ads;
    std::string reviewBackend = "desktop";  // or "failing"
    bool help = false;
    bool listScenes = false;
};

// Parses argv. A bad argument is an Error whose message says why ("--seconds takes a number ..."):
// ErrorKind::Unsupported for an option the player does not know, Format for a missing or bad value.
Result<PlayerOptions> ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace bs
