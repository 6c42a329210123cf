/*
 * Streams float frames to a WAV file whose length is unknown until the end. Open writes a header
 * for 0 frames, Write appends converted blocks and counts them, and Close goes back to put the
 * real count in the header. The first error is kept and stops further writes until the next Open.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace bs {
namespace {

constexpr int64_t MAX_DATA_BYTES = 0xFFFFFFFFll - 64;  // what 32-bit RIFF sizes can describe
constexpr int64_t SCRATCH_FRAMES = 4096;

int BytesPerSample(WavSampleFormat f) { return content::WavBytesPerSample(f); }

}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Fail(const std::string& reason) {
    if (_error.empty()) _error = _path + ": " + reason;
    return false;
}

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, WavSampleFormat format) {
    // Finishes a file that is still open, while its path, format and frame count are still in
    // place.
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
    // Holds the place for the header Close writes over it, so both must have the same length.
    const std::vector<uint8_t> header = content::WavHeader(channels, sampleRate, format, 0);
    if (std::fwrite(header.data(), 1, header.size(), _file) != header.size())
        return Fail(std::string("write failed: ") + std::strerror(errno));
    return true;
}

bool WavWriter::Write(const float* interleaved, int64_t frames) {
    if (!_file || !_error.empty()) return false;
    const int64_t block = _channels * BytesPerSample(_format);
    // At 4 bytes per frame the limit is 1073741807 frames, about 6.2 hours at 48 kHz.
    if ((_frames + frames) * block > MAX_DATA_BYTES) return Fail("recording is larger than a WAV file can hold");
    while (frames > 0) {
        // 10000 frames go out as 4096, 4096 and 1808, so the scratch buffer never has to grow.
        const int64_t n = std::min(frames, SCRATCH_FRAMES);
        content::PutWavSamples({interleaved, static_cast<size_t>(n * _channels)}, _format, _scratch.data());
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
        const std::vector<uint8_t> header = content::WavHeader(_channels, _rate, _format, _frames);
        ok = std::fseek(_file, 0, SEEK_SET) == 0 &&
             std::fwrite(header.data(), 1, header.size(), _file) == header.size();
        if (!ok) Fail(std::string("could not finish the header: ") + std::strerror(errno));
    }
    // Closing flushes buffered data, so a full disk may show only here. The file is closed even
    // after an earlier error, whose reason is kept.
    if (std::fclose(_file) != 0 && ok) ok = Fail(std::string("close failed: ") + std::strerror(errno));
    _file = nullptr;
    return ok;
}

}  // namespace bs
