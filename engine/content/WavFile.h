#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace bs::content {

// Mono 16-bit PCM sound, the one format our generated loops and note clips use.
struct WavAudio {
    int sampleRate = 48000;
    std::vector<int16_t> samples;

    double DurationSeconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// RIFF/WAVE bytes: a 16-byte PCM "fmt " chunk and one "data" chunk.
std::vector<uint8_t> EncodeWav(const WavAudio& audio);
// Accepts any chunk order and skips chunks it does not know; throws ContentError for anything that
// is not mono 16-bit PCM or is cut short.
WavAudio DecodeWav(std::span<const uint8_t> bytes);

void WriteWav(const std::filesystem::path& path, const WavAudio& audio);
WavAudio ReadWav(const std::filesystem::path& path);

// Float samples (-1..1) to 16-bit with rounding and clamping.
std::vector<int16_t> ToPcm16(std::span<const float> samples);

}  // namespace bs::content
