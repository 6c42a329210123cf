/*
 * Keeps one process-wide settings value and builds a new one from a JSON file. Load only returns
 * its result; nothing reaches Current until a caller passes it to Set. Inside Load, a failure to
 * read, parse or find an object fills one error string, and a non-empty string ends in Protective.
 * Otherwise each member is judged by itself, so one bad value does not cost the others theirs.
 */
#include "engine/platform/ServiceSettings.h"

#include <sys/stat.h>

#include <cerrno>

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

// The reference is to the single stored object, so one kept across a Set sees the new values.
const ServiceSettings& ServiceSettings::Current() { return Stored(); }
void ServiceSettings::Set(ServiceSettings settings) { Stored() = std::move(settings); }

ServiceSettings ServiceSettings::Protective() {
    ServiceSettings s;
    s.analytics = false;
    s.parentalGate = true;
    s.ads = "none";
    return s;
}

ServiceSettings ServiceSettings::Load(const std::string& path) {
    // Only a file that is not there means the defaults; lstat so that a dangling link counts as there.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return ServiceSettings{};
    Result<std::string> text = ReadWholeFile(path, SMALL_FILE_BYTES);
    Json json;
    std::string error;
    if (!text) {
        error = text.error().reason;
    } else if (!ParseJson(*text, json, error)) {
        // An empty error means success further down, so a parser that fails without a reason must
        // still be given one here.
        if (error.empty()) error = "not JSON";
    } else if (!json.is_object()) {
        error = "not a JSON object";
    }
    if (!error.empty()) {
        Log::Warning("Settings file " + path + " is unusable (" + error +
                     "); analytics off, parental gate on, no ads until it is fixed");
        return Protective();
    }
    // A member that reads well keeps its value; one of the wrong kind takes its protective value, since
    // whoever wrote it meant to set it and the game cannot tell which way.
    ServiceSettings s;
    // Members absent from the file keep the ordinary defaults in s, while safe supplies values
    // only for members of the wrong kind. With {"analytics": 1, "parentalGate": true}, analytics
    // becomes false with a warning, the gate is on and ads stays "house".
    const ServiceSettings safe = Protective();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        auto wrong = [&](const char* expected, const std::string& fallback) {
            Log::Warning("Settings file " + path + ": '" + key + "' is not " + expected + "; " + fallback);
        };
        if (key == "analytics") {
            s.analytics = value.is_boolean() ? value.get<bool>() : safe.analytics;
            if (!value.is_boolean()) wrong("true or false", "analytics off");
        } else if (key == "promotionUrl") {
            s.promotionUrl = value.is_string() ? value.get<std::string>() : safe.promotionUrl;
            if (!value.is_string()) wrong("a text", "no promotion is fetched");
        } else if (key == "parentalGate") {
            s.parentalGate = value.is_boolean() ? value.get<bool>() : safe.parentalGate;
            if (!value.is_boolean()) wrong("true or false", "the parental gate is on");
        } else if (key == "ads") {
            // The match is exact and case-sensitive: "House" is a string but not a known backend,
            // so it gives "none" and a warning.
            const bool known = value.is_string() && (value == "house" || value == "none");
            s.ads = known ? value.get<std::string>() : safe.ads;
            if (!known) wrong("\"house\" or \"none\"", "no ads");
        } else {
            Log::Warning("Settings file " + path + ": ignoring '" + key + "' (unknown)");
        }
    }
    return s;
}

}  // namespace bs
