#include "engine/audio/WavDecoder.h"

#include <cstring>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ByteReader.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"

namespace bs {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// The tail shared by every WAVE_FORMAT_EXTENSIBLE sub-format GUID after its 2-byte format code.
constexpr uint8_t GUID_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Format {
    uint16_t code = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

std::string Num(uint64_t v) { return std::to_string(v); }

// Reads the 'fmt ' body; empty string when it describes something we can decode.
std::string ParseFormat(const ByteReader& r, size_t at, uint32_t size, Format& f) {
    if (size < 16) return "'fmt ' chunk is " + Num(size) + " bytes, needs at least 16";
    f.code = r.U16(at);
    f.channels = r.U16(at + 2);
    const uint32_t rate = r.U32(at + 4);
    f.blockAlign = r.U16(at + 12);
    f.bits = r.U16(at + 14);
    if (f.code == FORMAT_EXTENSIBLE) {
        if (size < 40 || r.U16(at + 16) < 22) return "extensible 'fmt ' chunk is too short for its sub-format";
        if (std::memcmp(r.At(at + 26), GUID_TAIL, sizeof GUID_TAIL) != 0)
            return "extensible 'fmt ' chunk has an unknown sub-format";
        f.code = r.U16(at + 24);
    }
    if (f.code != FORMAT_PCM && f.code != FORMAT_FLOAT)
        return "unsupported sample format code " + Num(f.code) + " (only PCM and IEEE float)";
    if (f.channels != 1 && f.channels != 2)
        return Num(f.channels) + " channels (only mono and stereo are supported)";
    if (rate < static_cast<uint32_t>(MIN_CLIP_RATE) || rate > static_cast<uint32_t>(MAX_CLIP_RATE)) return "sample rate " + Num(rate) + " is out of range";
    f.rate = static_cast<int>(rate);
    const bool pcmOk = f.code == FORMAT_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.code == FORMAT_FLOAT && (f.bits == 32 || f.bits == 64);
    if (!pcmOk && !floatOk)
        return Num(f.bits) + "-bit " + (f.code == FORMAT_PCM ? "PCM" : "float") + " samples are not supported";
    if (f.blockAlign != f.channels * f.bits / 8)
        return "block align " + Num(f.blockAlign) + " does not match " + Num(f.channels) + " channels of " +
               Num(f.bits) + " bits";
    return {};
}

float ReadSample(const uint8_t* p, const Format& f) {
    if (f.code == FORMAT_FLOAT) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        double v;
        std::memcpy(&v, p, 8);
        return static_cast<float>(v);
    }
    switch (f.bits) {
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        case 24: {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
            return static_cast<float>(static_cast<int32_t>(u)) / 2147483648.0f;
        }
    }
}

}  // namespace

ClipResult DecodeWav(std::span<const uint8_t> bytes, const std::string& source, int targetRate) {
    const ByteReader r(bytes);
    if (r.Size() == 0) return ClipResult::Fail(source, "empty file");
    if (r.Size() < 12) return ClipResult::Fail(source, "not a WAV file: " + Num(r.Size()) + " bytes is too short");
    if (!r.Tag(0, "RIFF")) return ClipResult::Fail(source, "not a WAV file: no RIFF header");
    if (!r.Tag(8, "WAVE")) return ClipResult::Fail(source, "not a WAV file: RIFF type is '" + r.FourCC(8) + "'");

    // The RIFF size is often wrong in files written by streaming tools, so chunks are walked to the
    // end of the bytes we actually have, each one checked against what remains.
    Format format;
    bool haveFormat = false;
    size_t dataAt = 0;
    size_t dataSize = 0;
    bool haveData = false;
    size_t pos = 12;
    while (r.Has(pos, 8)) {
        const uint32_t size = r.U32(pos + 4);
        const size_t body = pos + 8;
        const size_t remaining = r.Size() - body;
        const bool isFormat = r.Tag(pos, "fmt ");
        const bool isData = r.Tag(pos, "data");
        if (size > remaining) {
            if (isFormat || isData || !(haveFormat && haveData))
                return ClipResult::Fail(source, "chunk '" + r.FourCC(pos) + "' declares " + Num(size) +
                                                    " bytes but only " + Num(remaining) + " remain (truncated?)");
            break;  // trailing junk after a complete file
        }
        if (isFormat && !haveFormat) {
            if (std::string error = ParseFormat(r, body, size, format); !error.empty())
                return ClipResult::Fail(source, error);
            haveFormat = true;
        } else if (isData && !haveData) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    if (!haveFormat) return ClipResult::Fail(source, "no 'fmt ' chunk");
    if (!haveData) return ClipResult::Fail(source, "no 'data' chunk");

    const size_t frames = dataSize / static_cast<size_t>(format.blockAlign);
    if (frames == 0) return ClipResult::Fail(source, "the 'data' chunk holds no audio frames");
    if (std::string error = CheckClipLength(frames, format.rate); !error.empty()) return ClipResult::Fail(source, error);
    const size_t bytesPerSample = static_cast<size_t>(format.bits / 8);
    std::vector<float> samples(frames * static_cast<size_t>(format.channels));
    const uint8_t* p = r.At(dataAt);
    for (float& s : samples) {
        s = SaneSample(ReadSample(p, format));
        p += bytesPerSample;
    }
    int rate = format.rate;
    if (targetRate > 0 && targetRate != rate) {
        samples = Resample(samples, format.channels, rate, targetRate);
        rate = targetRate;
        if (samples.empty()) return ClipResult::Fail(source, "too short: no audio frame is left at " + Num(rate) + " Hz");
    }
    return {AudioClip::Create(ClipNameFromPath(source), std::move(samples), format.channels, rate), {}};
}

}  // namespace bs
