/*
 * Keeps a map of integers and strings in memory and mirrors it to a JSON file. Each public method
 * that touches the map takes _mutex and calls EnsureLoaded, so whichever comes first reads the
 * file. Setters and deletions change only the map and raise _dirty; Save writes the whole map and
 * clears the flag.
 */
#include "engine/io/Prefs.h"

#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Json.h"

namespace bs {

namespace {

constexpr const char* FILE_NAME = "prefs.json";

// Only whole numbers that fit an int; 3.0, 1e20 and 2^31 are not.
std::optional<int> AsInt(const Json& v) {
    // Unsigned is tested first because is_number_integer is also true for unsigned values.
    // 2147483648 is parsed as unsigned, exceeds INT_MAX and ends as nullopt; -5 takes the signed
    // branch.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u <= uint64_t(INT_MAX)) return int(u);
    } else if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        if (i >= INT_MIN && i <= INT_MAX) return int(i);
    }
    return std::nullopt;
}

// The file's document: ErrorKind::Io when it cannot be read, Format when it is not a JSON object (the
// message then the parser's words alone: the log line names the file).
Result<Json> ReadDocument(const std::string& path) {
    Result<std::string> text = ReadWholeFile(path);
    if (!text) return std::move(text).error();
    Json doc;
    std::string error;
    if (!ParseJson(*text, doc, error)) return Error{ErrorKind::Format, error, path, {}, error};
    if (!doc.is_object()) return Error{ErrorKind::Format, "it is not a JSON object", path, {}, "it is not a JSON object"};
    return doc;
}

}  // namespace

Prefs::Prefs() = default;
Prefs::Prefs(std::string filePath) : _path(std::move(filePath)) {}

Prefs& Prefs::Shared() {
    static Prefs prefs;
    return prefs;
}

void Prefs::EnsureLoaded() {
    if (_loaded) return;
    // Set before the attempt, so a failed load is neither retried nor reported again by later
    // calls.
    _loaded = true;
    if (_path.empty()) {
        std::string folder = DataFolder::Path();
        if (folder.empty()) return;  // logged; preferences live in memory only
        _path = folder + "/" + FILE_NAME;
    }
    Load();
}

void Prefs::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec)) return;  // first run
    Result<Json> read = ReadDocument(_path);
    if (!read) {
        Log::Warning("Prefs file " + _path + " is corrupt; starting with empty preferences (" + read.error().message + ")");
        return;
    }
    const Json& doc = *read;
    // Collects the rejected keys, quoted and comma-separated, so that one warning names them all:
    // with a and b refused it reads 'a', 'b'.
    std::string dropped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const Json& v = *it;
        if (v.is_string()) {
            _values[it.key()] = v.get<std::string>();
        } else if (std::optional<int> i = AsInt(v)) {
            _values[it.key()] = *i;
        } else {
            dropped += (dropped.empty() ? "'" : ", '") + it.key() + "'";
        }
    }
    if (!dropped.empty())
        Log::Warning("Prefs file " + _path + " is corrupt: entries " + dropped +
                     " are not whole 32-bit numbers or strings and were dropped");
}

bool Prefs::HasKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    return _values.find(key) != _values.end();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    _values.insert_or_assign(std::string(key), value);
    // The flag is raised even when the new value equals the old one; no comparison is made.
    _dirty = true;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    // An integer is not converted to text: under a key set to 5 by SetInt this is null and the
    // caller gets defaultValue.
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    _values.insert_or_assign(std::string(key), std::string(value));
    _dirty = true;
}

void Prefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    auto it = _values.find(key);
    // Removing an absent key changes nothing, so _dirty keeps its value.
    if (it == _values.end()) return;
    _values.erase(it);
    _dirty = true;
}

void Prefs::DeleteAll() {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    if (_values.empty()) return;
    _values.clear();
    _dirty = true;
}

bool Prefs::Save() {
    std::lock_guard lock(_mutex);
    // Loading first keeps the entries already in the file, because Save replaces the whole file
    // with _values.
    EnsureLoaded();
    if (_path.empty()) {
        Log::Error("Prefs: no data folder to save preferences in");
        return false;
    }
    Json doc = Json::object();
    for (auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    // Keys and values are the player's own text: bytes that are not UTF-8 must not stop the save.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!AtomicFile::Write(_path, text, &error)) {
        Log::Error("Prefs: cannot save preferences: " + error);
        return false;
    }
    // Reached only after a successful write, so a failed save still shows as unsaved changes.
    _dirty = false;
    return true;
}

bool Prefs::HasUnsavedChanges() {
    std::lock_guard lock(_mutex);
    // EnsureLoaded is not needed here: _dirty is raised only by methods that have loaded already,
    // and loading does not raise it.
    return _dirty;
}

std::string Prefs::FilePath() {
    std::lock_guard lock(_mutex);
    EnsureLoaded();
    // A copy, so the caller can use it without the lock; empty when EnsureLoaded found no data
    // folder.
    return _path;
}

}  // namespace bs
