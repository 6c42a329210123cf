/*
 * Holds the run's one ServiceSettings and parses it from JSON. Load only returns a value, which
 * takes effect once passed to Set; Current returns a reference to the shared object, so a later
 * Set also changes what earlier callers see through it.
 */
#include "engine/platform/ServiceSettings.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Json.h"

namespace bs {

namespace {
ServiceSettings& Stored() {
    static ServiceSettings s;
    return s;
}
}  // namespace

const ServiceSettings& ServiceSettings::Current() { return Stored(); }
void ServiceSettings::Set(ServiceSettings settings) { Stored() = std::move(settings); }

ServiceSettings ServiceSettings::Load(const std::string& path) {
    ServiceSettings s;
    std::error_code ec;
    // With an error code the check does not throw: a path that cannot be examined counts as
    // missing and gives the defaults without a warning.
    if (!std::filesystem::exists(path, ec)) return s;
    std::string error;
    std::optional<std::string> text = ReadFile(path, &error);
    Json json;
    if (!text || !ParseJson(*text, json, error) || !json.is_object()) {
        Log::Warning("Settings file " + path + " is unreadable (" + (error.empty() ? "not an object" : error) +
                     "); using the defaults");
        return s;
    }
    // Members are judged one by one: a wrong "ads" value keeps "house" while a valid "analytics"
    // beside it still applies.
    for (auto& [key, value] : json.items()) {
        if (key == "analytics" && value.is_boolean())
            s.analytics = value.get<bool>();
        else if (key == "promotionUrl" && value.is_string())
            s.promotionUrl = value.get<std::string>();
        else if (key == "parentalGate" && value.is_boolean())
            s.parentalGate = value.get<bool>();
        else if (key == "ads" && value.is_string() && (value == "house" || value == "none"))
            s.ads = value.get<std::string>();
        else
            Log::Warning("Settings file " + path + ": ignoring '" + key + "' (unknown or of the wrong kind)");
    }
    return s;
}

}  // namespace bs
