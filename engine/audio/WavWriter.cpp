#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace bs {
namespace {

constexpr int64_t MAX_DATA_BYTES = 0xFFFFFFFFll - 64;  // what 32-bit RIFF sizes can describe
constexpr int64_t SCRATCH_FRAMES = 4096;

int BytesPerSample(WavSampleFormat f) { return f == WavSampleFormat::Pcm16 ? 2 : 4; }

// Appends little-endian fields to a header buffer sized in advance.
struct HeaderBytes {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    explicit HeaderBytes(size_t size) : bytes(size) {}
    void U16(uint32_t v) {
        bytes[at++] = static_cast<uint8_t>(v);
        bytes[at++] = static_cast<uint8_t>(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) bytes[at++] = static_cast<uint8_t>(tag[i]);
    }
};

// PCM has a 16-byte 'fmt '; float has the 18-byte form plus the 'fact' chunk non-PCM files need.
std::vector<uint8_t> Header(int channels, int rate, WavSampleFormat f, int64_t frames) {
    const uint32_t block = static_cast<uint32_t>(channels * BytesPerSample(f));
    const uint32_t data = static_cast<uint32_t>(frames * block);
    const bool isFloat = f == WavSampleFormat::Float32;
    HeaderBytes b(isFloat ? 58 : 44);
    b.Tag("RIFF");
    b.U32((isFloat ? 50u : 36u) + data);
    b.Tag("WAVE");
    b.Tag("fmt ");
    b.U32(isFloat ? 18 : 16);
    b.U16(isFloat ? 3 : 1);
    b.U16(static_cast<uint32_t>(channels));
    b.U32(static_cast<uint32_t>(rate));
    b.U32(static_cast<uint32_t>(rate) * block);
    b.U16(block);
    b.U16(static_cast<uint32_t>(BytesPerSample(f) * 8));
    if (isFloat) {
        b.U16(0);
        b.Tag("fact");
        b.U32(4);
        b.U32(static_cast<uint32_t>(frames));
    }
    b.Tag("data");
    b.U32(data);
    return std::move(b.bytes);
}

void Convert(const float* in, size_t samples, WavSampleFormat f, uint8_t* out) {
    if (f == WavSampleFormat::Float32) {
        std::memcpy(out, in, samples * 4);  // little-endian host
        return;
    }
    for (size_t i = 0; i < samples; ++i) {
        const float s = std::isfinite(in[i]) ? std::clamp(in[i], -1.0f, 1.0f) : 0.0f;
        const auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
        out[2 * i] = static_cast<uint8_t>(v & 0xFF);
        out[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
}

}  // namespace

std::vector<uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int sampleRate,
                               WavSampleFormat format) {
    const int64_t frames = static_cast<int64_t>(interleaved.size()) / channels;
    std::vector<uint8_t> out = Header(channels, sampleRate, format, frames);
    const size_t headerSize = out.size();
    out.resize(headerSize + static_cast<size_t>(frames * channels * BytesPerSample(format)));
    Convert(interleaved.data(), static_cast<size_t>(frames * channels), format, out.data() + headerSize);
    return out;
}

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Fail(const std::string& reason) {
    if (_error.empty()) _error = _path + ": " + reason;
    return false;
}

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, WavSampleFormat format) {
    Close();
    _path = path;
    _error.clear();
    _channels = channels;
    _rate = sampleRate;
    _format = format;
    _frames = 0;
    if (channels < 1 || channels > 2 || sampleRate <= 0) return Fail("bad WAV layout");
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) return Fail(std::string("cannot write: ") + std::strerror(errno));
    _scratch.resize(static_cast<size_t>(SCRATCH_FRAMES * channels * BytesPerSample(format)));
    const std::vector<uint8_t> header = Header(channels, sampleRate, format, 0);
    if (std::fwrite(header.data(), 1, header.size(), _file) != header.size())
        return Fail(std::string("write failed: ") + std::strerror(errno));
    return true;
}

bool WavWriter::Write(const float* interleaved, int64_t frames) {
    if (!_file || !_error.empty()) return false;
    const int64_t block = _channels * BytesPerSample(_format);
    if ((_frames + frames) * block > MAX_DATA_BYTES) return Fail("recording is larger than a WAV file can hold");
    while (frames > 0) {
        const int64_t n = std::min(frames, SCRATCH_FRAMES);
        Convert(interleaved, static_cast<size_t>(n * _channels), _format, _scratch.data());
        const size_t bytes = static_cast<size_t>(n * block);
        if (std::fwrite(_scratch.data(), 1, bytes, _file) != bytes)
            return Fail(std::string("write failed: ") + std::strerror(errno));
        interleaved += n * _channels;
        frames -= n;
        _frames += n;
    }
    return true;
}

bool WavWriter::Close() {
    if (!_file) return _error.empty();
    bool ok = _error.empty();
    if (ok) {
        const std::vector<uint8_t> header = Header(_channels, _rate, _format, _frames);
        ok = std::fseek(_file, 0, SEEK_SET) == 0 &&
             std::fwrite(header.data(), 1, header.size(), _file) == header.size();
        if (!ok) Fail(std::string("could not finish the header: ") + std::strerror(errno));
    }
    if (std::fclose(_file) != 0 && ok) ok = Fail(std::string("close failed: ") + std::strerror(errno));
    _file = nullptr;
    return ok;
}

}  // namespace bs
