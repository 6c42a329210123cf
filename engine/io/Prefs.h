#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace bs {

// The player's preferences: integers and strings by key, kept in "prefs.json" in the data folder.
//
// The file is read on first use (a regular file of at most SMALL_FILE_BYTES), and what is wrong with it
// is told in one warning naming it:
// - one that cannot be read (a folder or a pipe in its place, no permission) is an I/O fault, not damage:
//   the run starts with empty preferences and every Save is refused with a log line, so the file, which
//   may be fine, is never written over blind;
// - a damaged one (cut short, not JSON, too large, entries of the wrong kind or beyond 32 bits) gives up
//   only what is wrong: the entries that read well are kept, and the first Save keeps the old file as
//   "prefs.json.damaged" before replacing it.
// Changes stay in memory until Save, which replaces the file atomically. Every method may be called from
// any thread.
class Prefs {
public:
    // The data folder's prefs.json, resolved on first use (so a --data-dir override set first counts).
    Prefs();
    explicit Prefs(std::string filePath);
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // The preferences of the running game (the data folder's file).
    static Prefs& Shared();

    bool HasKey(std::string_view key);
    int GetInt(std::string_view key, int defaultValue = 0);  // the default also when the key holds a string
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the file; false (logged) when it cannot be written.
    bool Save();
    bool HasUnsavedChanges();
    std::string FilePath();

private:
    using Value = std::variant<int, std::string>;
    void EnsureLoaded();  // with _mutex held
    void Load();
    std::string DamagedPath() const;
    bool KeepDamagedFile(std::string& error);

    std::mutex _mutex;
    std::string _path;
    bool _loaded = false;
    bool _dirty = false;
    std::string _unreadable;    // why the file could not be read; saves are refused while set
    bool _keepDamaged = false;  // the file is damaged: kept beside the new one at the first save
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace bs
