/*
 * Finds the folder for the game's data and creates it on demand. Resolve takes the first that is
 * set: the override, BANDSTAGE_DATA_DIR, an absolute XDG_DATA_HOME, then the home folder. Path
 * makes that folder and returns it, or logs an error and returns an empty string when that fails.
 */
#include "engine/io/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace bs {

namespace {

// Guards g_override, which is read and set under it.
std::mutex g_mutex;
std::string g_override;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one look the same to callers.
    return v ? std::string(v) : std::string();
}

std::string HomeFolder() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // Services started without a login shell may have no HOME.
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // found->pw_dir points into buffer, so it is copied into the returned string before buffer
    // goes.
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // "/data//" becomes "/data", while "/" stays as it is.
    return path;
}

}  // namespace

std::string DataFolder::Resolve() {
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty()) return WithoutTrailingSlash(g_override);
    }
    std::string own = Env("BANDSTAGE_DATA_DIR");
    if (!own.empty()) return WithoutTrailingSlash(own);
    // The XDG rules ignore a relative XDG_DATA_HOME.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg[0] == '/') return WithoutTrailingSlash(xdg) + "/bandstage";
    std::string home = HomeFolder();
    if (home.empty()) return {};
    return WithoutTrailingSlash(home) + "/.local/share/bandstage";
}

std::string DataFolder::Path() {
    std::string path = Resolve();
    if (path.empty()) {
        Log::Error("No data folder: set BANDSTAGE_DATA_DIR or HOME.");
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec || !std::filesystem::is_directory(path, ec)) {
        Log::Error("The data folder '" + path + "' cannot be created: " + (ec ? ec.message() : "not a folder"));
        return {};
    }
    return path;
}

void DataFolder::SetOverride(std::string path) {
    std::lock_guard lock(g_mutex);
    // An empty path removes the override, as Resolve skips an empty one.
    g_override = std::move(path);
}

std::string DataFolder::Override() {
    std::lock_guard lock(g_mutex);
    return g_override;
}

}  // namespace bs
