/*
 * Moves whole files between disk and memory in one call. A failed open, read or write becomes a
 * ContentError that starts with the path, and the text variant reuses the binary writer, so line
 * endings are stored exactly as given.
 */
#include "engine/content/FileBytes.h"

#include <fstream>
#include <iterator>

#include "engine/content/ContentError.h"

namespace bs::content {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path.string() + ": cannot open for reading");
    // The parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ContentError(path.string() + ": read failed");
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // A bare file name has no parent path, so there is no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ContentError(path.string() + ": cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw ContentError(path.string() + ": write failed");
}

void WriteFileText(const std::filesystem::path& path, const std::string& text) {
    WriteFileBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace bs::content
