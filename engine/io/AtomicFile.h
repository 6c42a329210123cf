#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace bs {

// Whole-file writes that never leave a half-written file behind.
class AtomicFile {
public:
    // Writes bytes to "<path>.tmp-<pid>", flushes it to the disk and renames it over path, so a reader
    // (or the next run after a crash) sees the old content or the new, never a mix. The folder must exist.
    // False on failure: the reason goes to *error, or to the log when error is null; the old file is
    // untouched and the temporary file removed.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    static std::string TempPath(const std::string& path);
};

// Far above any file the game ships; a path to something endless (a device, a pipe) or huge is refused
// before it fills the memory.
inline constexpr size_t MAX_READ_BYTES = size_t(256) << 20;

// The whole file, or nothing when it cannot be read (the reason in *error when given). Only regular
// files of at most maxBytes are read.
std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                    size_t maxBytes = MAX_READ_BYTES);

}  // namespace bs
