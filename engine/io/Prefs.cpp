#include "engine/io/Prefs.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Json.h"
#include "engine/io/JsonSalvage.h"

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
    // Only a file that is not there is a first run; lstat so that a dangling link counts as there.
    struct stat st {};
    if (::lstat(_path.c_str(), &st) != 0 && errno == ENOENT) return;
    Result<std::string> text = ReadWholeFile(_path, SMALL_FILE_BYTES);
    if (!text && text.error().kind == ErrorKind::Io) {
        // Not damage: the file may be fine and only out of reach now. It is never written over blind.
        _unreadable = text.error().reason;
        Log::Warning("Prefs file " + _path + " cannot be read (" + _unreadable +
                     "); preferences are not saved while it stays so");
        return;
    }
    JsonSalvage doc = text ? JsonSalvage::Read(*text) : JsonSalvage{Json::object(), text.error().reason};
    std::string dropped;
    for (auto it = doc.members.begin(); it != doc.members.end(); ++it) {
        const Json& v = *it;
        if (v.is_string()) {
            _values[it.key()] = v.get<std::string>();
        } else if (std::optional<int> i = AsInt(v)) {
            _values[it.key()] = *i;
        } else {
            dropped += (dropped.empty() ? "'" : ", '") + it.key() + "'";
        }
    }
    if (doc.problem.empty() && dropped.empty()) return;
    // Whatever the file held beyond what was read goes beside the new file at the next save.
    _keepDamaged = true;
    std::string message = "Prefs file " + _path + " is corrupt";
    if (!doc.problem.empty())
        message += _values.empty()
                       ? "; starting with empty preferences (" + doc.problem + ")"
                       : " (" + doc.problem + "); keeping what reads well (" + std::to_string(_values.size()) +
                             (_values.size() == 1 ? " entry)" : " entries)");
    if (!dropped.empty())
        message += ": entries " + dropped + " are not whole 32-bit numbers or strings and were dropped";
    Log::Warning(message + "; the file is kept as " + DamagedPath() + " at the next save");
}

std::string Prefs::DamagedPath() const { return _path + ".damaged"; }

// Keeps the damaged file's bytes under DamagedPath: a hard link, so that prefs.json holds them until the
// new file replaces it (a crash in between loses nothing); a copy where the disk has no links.
bool Prefs::KeepDamagedFile(std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string keep = DamagedPath(), temp = AtomicFile::TempPath(keep);
    fs::remove(temp, ec);
    fs::create_hard_link(_path, temp, ec);
    if (ec == std::errc::no_such_file_or_directory) return true;  // gone meanwhile: nothing to keep
    if (ec) {
        Result<std::string> bytes = ReadWholeFile(_path);
        if (!bytes) return error = bytes.error().message, false;
        return AtomicFile::Write(keep, *bytes, &error);
    }
    fs::rename(temp, keep, ec);
    if (ec) {
        fs::remove(temp, ec);
        return error = "cannot keep it as " + keep + ": " + ec.message(), false;
    }
    return true;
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
    EnsureLoaded();
    if (_path.empty()) {
        Log::Error("Prefs: no data folder to save preferences in");
        return false;
    }
    if (!_unreadable.empty()) {
        Log::Error("Prefs: not saving preferences: " + _path + " cannot be read (" + _unreadable +
                   ") and is left as it is");
        return false;
    }
    std::string keepError;
    if (_keepDamaged && !KeepDamagedFile(keepError)) {
        Log::Error("Prefs: not saving preferences over the damaged " + _path + ": " + keepError);
        return false;
    }
    _keepDamaged = false;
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
