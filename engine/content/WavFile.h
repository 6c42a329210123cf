#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace bs::content {

// The one RIFF/WAVE reader and writer: the engine decodes clips with it, the generators write loops
// and note clips with it and read them back.

// Rates a WAV header may give. Outside this range a rate is a corrupt header, not audio.
inline constexpr int MIN_WAV_RATE = 1000;
inline constexpr int MAX_WAV_RATE = 768000;
inline constexpr uint16_t WAV_PCM = 1;
inline constexpr uint16_t WAV_FLOAT = 3;

// What a WAV file's chunks say: the sample format and where the sample bytes are (inside the buffer
// that was parsed). PCM 8/16/24/32-bit or IEEE float 32/64-bit (plain or WAVE_FORMAT_EXTENSIBLE), mono
// or stereo; a trailing part of a frame is not counted.
struct WavLayout {
    uint16_t code = WAV_PCM;  // WAV_PCM or WAV_FLOAT
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    std::span<const uint8_t> data;

    size_t Frames() const { return blockAlign > 0 ? data.size() / size_t(blockAlign) : 0; }
};

// Walks the chunks in any order, skipping those it does not know. Errors read "<source>: <reason>"
// (the reason alone when source is empty): a cut-short or malformed file is ErrorKind::Format, a
// sample format, channel count or bit depth we do not read ErrorKind::Unsupported.
Result<WavLayout> ParseWav(std::span<const uint8_t> bytes, const std::string& source);

// The layout's samples as interleaved floats (-1..1 for PCM; float files as stored).
std::vector<float> WavToFloat(const WavLayout& layout);

enum class WavSampleFormat { Pcm16, Float32 };

// The header of a file of `frames` frames: RIFF, a 'fmt ' chunk (16 bytes for PCM; the 18-byte form
// and the 'fact' chunk non-PCM files need for float) and the 'data' chunk's header.
std::vector<uint8_t> WavHeader(int channels, int sampleRate, WavSampleFormat format, int64_t frames);
inline int WavBytesPerSample(WavSampleFormat format) { return format == WavSampleFormat::Pcm16 ? 2 : 4; }
// Writes `samples` floats in the file's sample format to `out` (16-bit is clamped to -1..1 and rounded).
void PutWavSamples(std::span<const float> samples, WavSampleFormat format, uint8_t* out);
// A whole file in memory from interleaved float samples.
std::vector<uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int sampleRate,
                               WavSampleFormat format);

// Mono 16-bit PCM sound, the one format our generated loops and note clips use.
struct WavAudio {
    int sampleRate = 48000;
    std::vector<int16_t> samples;

    double DurationSeconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// A 16-byte PCM "fmt " chunk and one "data" chunk. The sample rate must be positive (a caller's bug
// otherwise: std::invalid_argument).
std::vector<uint8_t> EncodeWav(const WavAudio& audio);
// Any WAV ParseWav reads, as long as it is mono 16-bit PCM (anything else is ErrorKind::Unsupported).
Result<WavAudio> DecodeWav(std::span<const uint8_t> bytes, const std::string& source = {});

// Creates missing folders; replaces the file atomically.
Result<Done> WriteWav(const std::filesystem::path& path, const WavAudio& audio);
Result<WavAudio> ReadWav(const std::filesystem::path& path);

// Float samples (-1..1) to 16-bit with rounding and clamping.
std::vector<int16_t> ToPcm16(std::span<const float> samples);

}  // namespace bs::content
