/*
 * Turns RIFF/WAVE bytes into a checked layout and then into samples, and turns samples back into
 * such bytes. ParseWav walks the chunks and keeps a view of the sample bytes, which WavToFloat
 * expands to floats and DecodeWav copies out as mono 16-bit. Encoding runs the other way:
 * WavHeader builds everything up to the samples, and the sample bytes follow it. Malformed input
 * comes back as an Error in the Result. A WavLayout borrows the parsed buffer, so that buffer must
 * outlive it.
 */
#include "engine/content/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/content/ByteIo.h"
#include "engine/io/AtomicFile.h"

namespace bs::content {

namespace {

constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// The tail shared by every WAVE_FORMAT_EXTENSIBLE sub-format GUID after its 2-byte format code.
constexpr uint8_t GUID_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string Num(uint64_t v) { return std::to_string(v); }

// Built from single bytes, so the address need not be aligned and the host's byte order does not
// matter: 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened to unsigned first, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// An empty reason means success, and kind is then ignored.
struct Refusal {
    ErrorKind kind;
    std::string reason;
};

// Reads the 'fmt ' body into the layout; empty reason when it describes something we can decode.
Refusal ParseFormat(std::span<const uint8_t> body, WavLayout& f) {
    const size_t size = body.size();
    // The plain fields end at byte 16, so this check keeps the reads below inside the body.
    if (size < 16) return {ErrorKind::Format, "'fmt ' chunk is " + Num(size) + " bytes, needs at least 16"};
    const uint8_t* at = body.data();
    f.code = U16(at);
    f.channels = U16(at + 2);
    const uint32_t rate = U32(at + 4);
    f.blockAlign = U16(at + 12);
    f.bits = U16(at + 14);
    if (f.code == FORMAT_EXTENSIBLE) {
        // The extended form is 16 plain bytes, a 2-byte extension size and 22 bytes of extension,
        // 40 in all. Its GUID starts at byte 24: the format code, then the tail at 26.
        if (size < 40 || U16(at + 16) < 22)
            return {ErrorKind::Format, "extensible 'fmt ' chunk is too short for its sub-format"};
        if (std::memcmp(at + 26, GUID_TAIL, sizeof GUID_TAIL) != 0)
            return {ErrorKind::Unsupported, "extensible 'fmt ' chunk has an unknown sub-format"};
        // The wrapper code gives way to the real one, so the checks below and later readers see
        // just PCM or float.
        f.code = U16(at + 24);
    }
    if (f.code != WAV_PCM && f.code != WAV_FLOAT)
        return {ErrorKind::Unsupported, "unsupported sample format code " + Num(f.code) + " (only PCM and IEEE float)"};
    if (f.channels != 1 && f.channels != 2)
        return {ErrorKind::Unsupported, Num(uint64_t(f.channels)) + " channels (only mono and stereo are supported)"};
    // Compared as unsigned, so a rate too large for int is refused before it is narrowed.
    if (rate < uint32_t(MIN_WAV_RATE) || rate > uint32_t(MAX_WAV_RATE))
        return {ErrorKind::Format, "sample rate " + Num(rate) + " is out of range"};
    f.rate = int(rate);
    const bool pcmOk = f.code == WAV_PCM && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floatOk = f.code == WAV_FLOAT && (f.bits == 32 || f.bits == 64);
    if (!pcmOk && !floatOk)
        return {ErrorKind::Unsupported,
                Num(uint64_t(f.bits)) + "-bit " + (f.code == WAV_PCM ? "PCM" : "float") + " samples are not supported"};
    // Frames() divides by the block align, so it must equal the packed frame size: stereo 24-bit
    // needs 2 * 24 / 8 = 6.
    if (f.blockAlign != f.channels * f.bits / 8)
        return {ErrorKind::Format, "block align " + Num(uint64_t(f.blockAlign)) + " does not match " +
                                       Num(uint64_t(f.channels)) + " channels of " + Num(uint64_t(f.bits)) + " bits"};
    return {ErrorKind::Format, {}};
}

// The sample format is a template argument, so the choice of branch is made at compile time and
// not for each sample. The caller must provide count * BITS / 8 readable bytes.
template <int BITS, bool FLOAT>
void Convert(const uint8_t* p, float* out, size_t count) {
    for (size_t i = 0; i < count; ++i, p += BITS / 8) {
        if constexpr (FLOAT && BITS == 32) {
            std::memcpy(&out[i], p, 4);
        } else if constexpr (FLOAT) {
            double v;
            std::memcpy(&v, p, 8);
            out[i] = float(v);
        } else if constexpr (BITS == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
            // 127/128.
            out[i] = (int(p[0]) - 128) / 128.0f;
        } else if constexpr (BITS == 16) {
            // The cast brings the sign back: 0x8000 becomes -32768, which scales to exactly -1.
            out[i] = int16_t(p[0] | (p[1] << 8)) / 32768.0f;
        } else if constexpr (BITS == 24) {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Extends the sign from bit 23: 0xFFFFFF is 16777215, less 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            out[i] = float(v) / 8388608.0f;
        } else {
            out[i] = float(int32_t(U32(p))) / 2147483648.0f;
        }
    }
}

}  // namespace

Result<WavLayout> ParseWav(std::span<const uint8_t> bytes, const std::string& source) {
    auto fail = [&](ErrorKind kind, const std::string& reason) { return Error::In(kind, source, reason); };
    if (bytes.empty()) return fail(ErrorKind::Format, "empty file");
    if (bytes.size() < 12) return fail(ErrorKind::Format, "not a WAV file: " + Num(bytes.size()) + " bytes is too short");
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0) return fail(ErrorKind::Format, "not a WAV file: no RIFF header");
    if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail(ErrorKind::Format, "not a WAV file: RIFF type is '" + PrintableTag(bytes.subspan(8, 4)) + "'");

    // The RIFF size is often wrong in files written by streaming tools, so chunks are walked to the
    // end of the bytes we actually have, each one checked against what remains.
    WavLayout layout;
    // Separate flags, because an empty 'data' chunk is valid and leaves the same empty span as a
    // missing one.
    bool haveFormat = false;
    bool haveData = false;
    ByteReader r(bytes);
    r.Skip(12, "RIFF header");
    // Fewer than 8 leftover bytes cannot hold a chunk header, so they end the walk without an
    // error.
    while (r.Has(8)) {
        const auto header = r.Take(8, "chunk header");
        const uint32_t size = U32(header.data() + 4);
        const bool isFormat = std::memcmp(header.data(), "fmt ", 4) == 0;
        const bool isData = std::memcmp(header.data(), "data", 4) == 0;
        if (size > r.Remaining()) {
            // A cut-short 'fmt ' or 'data' chunk is always refused. Another chunk may overrun only
            // once both of those have been read.
            if (isFormat || isData || !(haveFormat && haveData))
                return fail(ErrorKind::Format, "chunk '" + PrintableTag(header) + "' declares " + Num(size) +
                                                   " bytes but only " + Num(r.Remaining()) + " remain (truncated?)");
            break;  // trailing junk after a complete file
        }
        const auto body = r.Take(size, "chunk");
        // The first chunk of each kind wins; repeats are stepped over.
        if (isFormat && !haveFormat) {
            WavLayout format;
            if (Refusal refusal = ParseFormat(body, format); !refusal.reason.empty()) return fail(refusal.kind, refusal.reason);
            // 'data' may come before 'fmt ', so a span already found is carried into the new
            // layout before it replaces the old one.
            format.data = layout.data;
            layout = format;
            haveFormat = true;
        } else if (isData && !haveData) {
            layout.data = body;
            haveData = true;
        }
        // The declared size leaves out the pad byte: a 5-byte chunk takes 6. The last chunk may
        // lack its padding.
        if ((size & 1u) && !r.AtEnd()) r.Skip(1, "chunk padding");  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail(ErrorKind::Format, "no 'fmt ' chunk");
    if (!haveData) return fail(ErrorKind::Format, "no 'data' chunk");
    return layout;
}

std::vector<float> WavToFloat(const WavLayout& layout) {
    // Counting whole frames drops a partial one at the end: 10 bytes of 16-bit stereo hold 2
    // frames, so 4 floats come out and 2 bytes are ignored.
    const size_t count = layout.Frames() * size_t(layout.channels);
    std::vector<float> out(count);
    const uint8_t* p = layout.data.data();
    if (layout.code == WAV_FLOAT) {
        if (layout.bits == 32) Convert<32, true>(p, out.data(), count);
        else Convert<64, true>(p, out.data(), count);
        return out;
    }
    switch (layout.bits) {
        case 8: Convert<8, false>(p, out.data(), count); break;
        case 16: Convert<16, false>(p, out.data(), count); break;
        case 24: Convert<24, false>(p, out.data(), count); break;
        default: Convert<32, false>(p, out.data(), count); break;
    }
    return out;
}

std::vector<uint8_t> WavHeader(int channels, int sampleRate, WavSampleFormat format, int64_t frames) {
    const uint32_t block = uint32_t(channels * WavBytesPerSample(format));
    const uint32_t data = uint32_t(frames * block);
    const bool isFloat = format == WavSampleFormat::Float32;
    std::vector<uint8_t> out;
    // PCM takes 12 bytes of RIFF header, 24 of 'fmt ' and 8 of 'data' header, 44 in all. Float
    // adds 2 to 'fmt ' and a 12-byte 'fact' chunk, making 58.
    out.reserve(isFloat ? 58 : 44);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 8 less than the header length,
    // plus the samples.
    PutLe(out, (isFloat ? 50u : 36u) + data, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, isFloat ? 18 : 16, 4);
    PutLe(out, isFloat ? WAV_FLOAT : WAV_PCM, 2);
    PutLe(out, uint32_t(channels), 2);
    PutLe(out, uint32_t(sampleRate), 4);
    PutLe(out, uint32_t(sampleRate) * block, 4);  // byte rate
    PutLe(out, block, 2);                           // block align
    PutLe(out, uint32_t(WavBytesPerSample(format) * 8), 2);
    if (isFloat) {
        PutLe(out, 0, 2);  // no extension
        PutTag(out, "fact");
        PutLe(out, 4, 4);
        PutLe(out, uint32_t(frames), 4);
    }
    PutTag(out, "data");
    PutLe(out, data, 4);
    return out;
}

void PutWavSamples(std::span<const float> samples, WavSampleFormat format, uint8_t* out) {
    if (format == WavSampleFormat::Float32) {
        std::memcpy(out, samples.data(), samples.size() * 4);  // little-endian host
        return;
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN would pass through clamp unchanged, so non-finite samples become silence first.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // The scale is the same on both sides, so -1 gives -32767 and -32768 is not produced; 0.5
        // gives 16383.5, rounded to 16384.
        const auto v = int16_t(std::lround(s * 32767.0f));
        out[2 * i] = uint8_t(v & 0xFF);
        out[2 * i + 1] = uint8_t((v >> 8) & 0xFF);
    }
}

std::vector<uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int sampleRate,
                               WavSampleFormat format) {
    // The division drops an incomplete last frame: 5 floats in stereo make 2 frames, and 4 samples
    // are written.
    const int64_t frames = int64_t(interleaved.size()) / channels;
    std::vector<uint8_t> out = WavHeader(channels, sampleRate, format, frames);
    // Taken before the resize, since this is where the samples start.
    const size_t headerSize = out.size();
    const size_t samples = size_t(frames * channels);
    out.resize(headerSize + samples * size_t(WavBytesPerSample(format)));
    PutWavSamples(interleaved.first(samples), format, out.data() + headerSize);
    return out;
}

std::vector<uint8_t> EncodeWav(const WavAudio& audio) {
    if (audio.sampleRate <= 0) throw std::invalid_argument("WAV: sample rate must be positive");
    std::vector<uint8_t> out = WavHeader(1, audio.sampleRate, WavSampleFormat::Pcm16, int64_t(audio.samples.size()));
    out.reserve(out.size() + audio.samples.size() * 2);
    // The unsigned cast keeps the bit pattern, so -1 is stored as FF FF.
    for (int16_t s : audio.samples) PutLe(out, uint16_t(s), 2);
    return out;
}

Result<WavAudio> DecodeWav(std::span<const uint8_t> bytes, const std::string& source) {
    Result<WavLayout> parsed = ParseWav(bytes, source);
    if (!parsed) return std::move(parsed).error();
    const WavLayout& f = *parsed;
    auto refuse = [&](ErrorKind kind, const std::string& reason) { return Error::In(kind, source, reason); };
    if (f.code != WAV_PCM) return refuse(ErrorKind::Unsupported, "WAV: not PCM (format " + std::to_string(f.code) + ")");
    if (f.channels != 1)
        return refuse(ErrorKind::Unsupported, "WAV: expected mono, got " + std::to_string(f.channels) + " channels");
    if (f.bits != 16)
        return refuse(ErrorKind::Unsupported, "WAV: expected 16-bit, got " + std::to_string(f.bits) + "-bit");
    // ParseWav does not check this. An odd byte is refused here, whereas WavToFloat would ignore
    // it.
    if (f.data.size() % 2 != 0) return refuse(ErrorKind::Format, "WAV: data size is not a whole number of samples");
    WavAudio audio{f.rate, std::vector<int16_t>(f.data.size() / 2)};
    for (size_t i = 0; i < audio.samples.size(); ++i) audio.samples[i] = int16_t(U16(f.data.data() + 2 * i));
    return audio;
}

Result<Done> WriteWav(const std::filesystem::path& path, const WavAudio& audio) {
    // The whole file is encoded before Save is called, so a bad sample rate throws with nothing
    // written.
    return AtomicFile::Save(path.string(), EncodeWav(audio));
}

Result<WavAudio> ReadWav(const std::filesystem::path& path) {
    // A failed read passes straight through without decoding. The decoded audio owns its samples,
    // so the file's bytes can go afterwards.
    return ReadWholeFile(path.string()).and_then([&](const std::string& bytes) {
        return DecodeWav(AsBytes(bytes), path.string());
    });
}

std::vector<int16_t> ToPcm16(std::span<const float> samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = std::isfinite(samples[i]) ? std::round(samples[i] * 32767.0f) : 0.0f;
        // Limited before the cast, because converting an out-of-range float to int16_t is
        // undefined. The lower limit is -32768, so -1.5 gives -32768 here but -32767 in
        // PutWavSamples.
        if (v > 32767.0f) v = 32767.0f;
        if (v < -32768.0f) v = -32768.0f;
        out[i] = int16_t(v);
    }
    return out;
}

}  // namespace bs::content
