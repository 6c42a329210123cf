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
// The file is read on first use. A file that cannot be read or parsed is reported once
// ("Prefs file ... is corrupt; starting with empty preferences") and read as empty; entries of the wrong
// kind or out of the 32-bit range are dropped with one warning. Changes stay in memory until Save, which
// replaces the file atomically. Every method may be called from any thread.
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

    std::mutex _mutex;
    std::string _path;
    bool _loaded = false;
    bool _dirty = false;
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace bs
