#include "engine/content/WavFile.h"

#include <cmath>
#include <optional>

#include "engine/content/ByteIo.h"
#include "engine/content/ContentError.h"
#include "engine/content/FileBytes.h"

namespace bs::content {

namespace {
constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
}  // namespace

std::vector<uint8_t> EncodeWav(const WavAudio& audio) {
    if (audio.sampleRate <= 0) throw ContentError("WAV: sample rate must be positive");
    const uint32_t dataBytes = uint32_t(audio.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, FORMAT_PCM, 2);
    PutLe(out, 1, 2);  // mono
    PutLe(out, uint32_t(audio.sampleRate), 4);
    PutLe(out, uint32_t(audio.sampleRate) * 2, 4);  // byte rate
    PutLe(out, 2, 2);                               // block align
    PutLe(out, 16, 2);                              // bits per sample
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (int16_t s : audio.samples) PutLe(out, uint16_t(s), 2);
    return out;
}

WavAudio DecodeWav(std::span<const uint8_t> bytes) {
    ByteReader r(bytes);
    if (r.Remaining() < 12) throw ContentError("WAV: too short for a RIFF header");
    if (r.Tag("RIFF tag") != "RIFF") throw ContentError("WAV: missing RIFF tag");
    r.Le(4, "RIFF size");
    if (r.Tag("WAVE tag") != "WAVE") throw ContentError("WAV: not a WAVE file");

    std::optional<WavAudio> format;
    while (r.Remaining() >= 8) {
        const std::string id = r.Tag("chunk id");
        const uint32_t size = r.Le(4, "chunk size");
        if (id == "fmt ") {
            if (size < 16) throw ContentError("WAV: fmt chunk too small");
            ByteReader f(r.Take(size, "fmt chunk"));
            uint16_t tag = uint16_t(f.Le(2, "format tag"));
            uint16_t channels = uint16_t(f.Le(2, "channels"));
            uint32_t rate = f.Le(4, "sample rate");
            f.Le(4, "byte rate");
            f.Le(2, "block align");
            uint16_t bits = uint16_t(f.Le(2, "bits per sample"));
            if (tag == FORMAT_EXTENSIBLE && size >= 40) {
                f.Skip(8, "extension");
                tag = uint16_t(f.Le(2, "sub-format"));
            }
            if (tag != FORMAT_PCM) throw ContentError("WAV: not PCM (format " + std::to_string(tag) + ")");
            if (channels != 1) throw ContentError("WAV: expected mono, got " + std::to_string(channels) + " channels");
            if (bits != 16) throw ContentError("WAV: expected 16-bit, got " + std::to_string(bits) + "-bit");
            if (rate == 0) throw ContentError("WAV: sample rate is zero");
            if (rate > 768000) throw ContentError("WAV: sample rate " + std::to_string(rate) + " is out of range");
            format = WavAudio{int(rate), {}};
        } else if (id == "data") {
            if (!format) throw ContentError("WAV: data chunk before fmt chunk");
            if (size % 2 != 0) throw ContentError("WAV: data size is not a whole number of samples");
            auto data = r.Take(size, "sample data");
            format->samples.resize(size / 2);
            for (size_t i = 0; i < format->samples.size(); ++i)
                format->samples[i] = int16_t(uint16_t(data[2 * i] | (data[2 * i + 1] << 8)));
            return std::move(*format);
        } else {
            r.Skip(size, "unknown chunk");
        }
        if (size % 2 == 1 && !r.AtEnd()) r.Skip(1, "chunk padding");  // RIFF chunks are word aligned
    }
    throw ContentError(format ? "WAV: no data chunk" : "WAV: no fmt chunk");
}

void WriteWav(const std::filesystem::path& path, const WavAudio& audio) { WriteFileBytes(path, EncodeWav(audio)); }

WavAudio ReadWav(const std::filesystem::path& path) {
    auto bytes = ReadFileBytes(path);
    try {
        return DecodeWav(bytes);
    } catch (const ContentError& e) {
        throw ContentError(path.string() + ": " + e.what());
    }
}

std::vector<int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = std::isfinite(samples[i]) ? std::round(samples[i] * 32767.0f) : 0.0f;
        if (v > 32767.0f) v = 32767.0f;
        if (v < -32768.0f) v = -32768.0f;
        out[i] = int16_t(v);
    }
    return out;
}

}  // namespace bs::content
