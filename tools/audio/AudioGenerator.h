#pragma once
#include <filesystem>
#include <vector>

namespace bs::audio {

// What one musician's loop measured while it was levelled.
struct LoopReport {
    int type = 0;
    double loudnessDb = 0;  // weighted, after levelling
    double peak = 0;
    double gain = 0;
    size_t noteClips = 0;
};

// Everything for one musician: levelled loop, tap melody (.json and .mid) and its note clips.
LoopReport GenerateMusician(int type, const std::filesystem::path& assets);

// All 19 musicians, spread over `threads` workers. Throws the first failure.
std::vector<LoopReport> GenerateAllMusicians(const std::filesystem::path& assets, int threads);

}  // namespace bs::audio
