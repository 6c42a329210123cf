#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/SongFile.h"

namespace bs {

// One kept recording: its file in the recordings folder and what it says about itself.
struct SongEntry {
    std::string path;
    std::string fileName;  // "song-0007.ogg"
    int number = 0;        // the order they were made in
    SongTags tags;
};

// The recordings the game keeps in "recordings/" in the data folder, one "song-NNNN.ogg" each, written
// whole with AtomicFile; at most MAX_SONGS, the oldest going first. Files the game did not make (or a
// damaged one) are left alone and not listed.
class SongLibrary {
public:
    static constexpr int MAX_SONGS = 12;
    static constexpr size_t MAX_SONG_BYTES = size_t(8) << 20;  // a 16 s song is a few hundred kB

    // The folder, created when missing; "" (logged) without a data folder.
    static std::string Folder();
    // Newest first. A file that is not a readable recording is skipped with one log line.
    static std::vector<SongEntry> List();
    // Writes the next song and drops the oldest beyond MAX_SONGS. On failure (a full disk) nothing
    // already kept is touched, one line is logged and false returned.
    static bool Save(std::span<const uint8_t> bytes, std::string* savedPath = nullptr);
    // A kept song by its file name ("song-0007.ogg"); false for anything else.
    static bool Delete(const std::string& fileName);
    // Every kept song; the number removed.
    static int DeleteAll();
    // The number in "song-NNNN.ogg", or -1 for any other name.
    static int SongNumber(const std::string& fileName);
};

}  // namespace bs
