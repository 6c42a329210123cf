#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace bs {

// Whole-file writes that never leave a half-written file behind.
class AtomicFile {
public:
    // Refuses (without touching it) a path that holds anything but a regular file. Writes bytes to "<path>.tmp-<pid>",
    // flushes it to the disk and renames it over path, so a reader (or the next run after a crash) sees the old content
    // or the new, never a mix. The folder must exist. False on failure: the reason goes to *error, or to the log when
    // error is null; the old file is untouched and the temporary file removed.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    // The same, creating the folders on the way first (for the generators' output trees); an
    // ErrorKind::Io error naming the path on failure.
    static Result<Done> Save(const std::string& path, std::span<const uint8_t> bytes);
    static std::string TempPath(const std::string& path);
    // Removes a regular file the game wrote (a page's browser storage forgets it too). False when there
    // is none, or it is anything but a regular file.
    static bool Remove(const std::string& path);
};

// Far above any file the game ships; a path to something endless (a device, a pipe) or huge is refused
// before it fills the memory.
inline constexpr size_t MAX_READ_BYTES = size_t(256) << 20;

// The game's own small data files (settings, preferences): anything larger was not written by the game.
inline constexpr size_t SMALL_FILE_BYTES = size_t(1) << 20;

// The one whole-file read: the bytes of a regular file of at most maxBytes. It never blocks: a named pipe,
// a device or a folder is refused (ErrorKind::Io: "cannot open '<path>': No such file or directory",
// "<path>: is a folder, not a file", "<path>: is a named pipe, not a file"), and so is a larger file,
// from its size alone (ErrorKind::Format: "<path>: is 209715200 bytes; at most 1048576 are read").
Result<std::string> ReadWholeFile(const std::string& path, size_t maxBytes = MAX_READ_BYTES);

// "is a folder, not a file", "is a named pipe, not a file" or "is not a regular file", for a stat mode.
std::string NotAFile(unsigned mode);

// ReadWholeFile for callers that want the text or nothing (the reason in *error when given).
std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                    size_t maxBytes = MAX_READ_BYTES);

// A file's bytes, as the binary decoders take them.
inline std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace bs
