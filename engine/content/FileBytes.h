#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace bs::content {

// Whole-file reads and writes for the content tools; both throw ContentError naming the path.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void WriteFileText(const std::filesystem::path& path, const std::string& text);

}  // namespace bs::content
