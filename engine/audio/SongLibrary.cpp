/*
 * Keeps finished songs as numbered files, with the folder itself as the only record: nothing is
 * cached, and listing or saving walks the directory afresh. The number in a name tells the song's
 * age. Save() takes the next number, writes the file and then trims what List() returns. List()
 * opens each file for its tags, so a file needs both a valid name and readable tags to be listed,
 * trimmed or removed by DeleteAll().
 */
#include "engine/audio/SongLibrary.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataFolder.h"

namespace fs = std::filesystem;

namespace bs {
namespace {
constexpr const char* FOLDER = "recordings";

// Pads to four digits but does not cut: 7 gives song-0007.ogg and 12345 gives song-12345.ogg.
// Sorting therefore goes by number, not by name.
std::string NameFor(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "song-%04d.ogg", number);
    return name;
}

// Every "song-NNNN.ogg" in the folder, by number (oldest first), read or not.
std::vector<std::pair<int, std::string>> Numbered(const std::string& folder) {
    std::vector<std::pair<int, std::string>> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (const int n = SongLibrary::SongNumber(name); n >= 0) out.emplace_back(n, name);
    }
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

int SongLibrary::SongNumber(const std::string& name) {
    if (!name.starts_with("song-") || !name.ends_with(".ogg") || name.size() <= 9) return -1;
    const char* first = name.data() + 5;
    const char* last = name.data() + name.size() - 4;
    // Eight digits at most, so the largest value, 99999999, fits an int and from_chars() cannot
    // overflow.
    if (std::find_if_not(first, last, [](char c) { return c >= '0' && c <= '9'; }) != last || last - first > 8)
        return -1;
    int n = -1;
    std::from_chars(first, last, n);
    return n;
}

std::string SongLibrary::Folder() {
    const std::string data = DataFolder::Path();
    if (data.empty()) return {};
    const std::string folder = data + "/" + FOLDER;
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
        Log::Warning("recordings: cannot make " + folder + ": " + ec.message());
        return {};
    }
    return folder;
}

std::vector<SongEntry> SongLibrary::List() {
    std::vector<SongEntry> out;
    const std::string folder = Folder();
    if (folder.empty()) return out;
    std::error_code ec;
    // With ec passed in, a folder that cannot be opened or an error midway ends the loop instead
    // of throwing, and the songs found so far are returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".tmp-") != std::string::npos) continue;  // a write in flight, or left by a crash
        const std::string path = folder + "/" + name;
        const int number = SongNumber(name);
        if (number < 0) {
            Log::Warning("recordings: " + path + " is not a recording, skipped");
            continue;
        }
        auto bytes = ReadWholeFile(path, MAX_SONG_BYTES);
        if (!bytes) {
            Log::Warning("recordings: skipped " + bytes.error().message);
            continue;
        }
        auto tags = ReadSongTags(AsBytes(*bytes), path);
        if (!tags) {
            Log::Warning("recordings: skipped " + tags.error().message);
            continue;
        }
        out.push_back({path, name, number, std::move(*tags)});
    }
    // Save() relies on this order to find the oldest songs at the back.
    std::sort(out.begin(), out.end(), [](const SongEntry& a, const SongEntry& b) { return a.number > b.number; });
    return out;
}

bool SongLibrary::Save(std::span<const uint8_t> bytes, std::string* savedPath) {
    const std::string folder = Folder();
    if (folder.empty()) {
        Log::Warning("recordings: the song was not kept (no data folder)");
        return false;
    }
    const auto numbered = Numbered(folder);
    // Numbered() goes by name alone, so a damaged file still holds its number: if song-0012.ogg is
    // the highest and unreadable, the next is 13. Gaps below the highest are not filled.
    const int next = numbered.empty() ? 1 : numbered.back().first + 1;
    const std::string path = folder + "/" + NameFor(next);
    std::string error;
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!AtomicFile::Write(path, view, &error)) {
        Log::Warning("recordings: the song was not kept: " + error);
        return false;
    }
    if (savedPath) *savedPath = path;
    // Only once the new one is whole does the oldest make room.
    const std::vector<SongEntry> kept = List();
    // With 13 songs listed, kept[12] is the oldest and goes. Damaged files are not in the list, so
    // they neither count nor get removed.
    for (size_t i = MAX_SONGS; i < kept.size(); ++i) {
        AtomicFile::Remove(kept[i].path);
    }
    return true;
}

bool SongLibrary::Delete(const std::string& fileName) {
    // Only "song-", digits and ".ogg" pass, so a name with a path separator is refused before it
    // is joined to the folder.
    if (SongNumber(fileName) < 0) return false;
    const std::string folder = Folder();
    return !folder.empty() && AtomicFile::Remove(folder + "/" + fileName);
}

int SongLibrary::DeleteAll() {
    int removed = 0;
    // List() has finished its directory walk by now, so removing files does not disturb it.
    for (const SongEntry& song : List()) removed += Delete(song.fileName) ? 1 : 0;
    return removed;
}

}  // namespace bs
