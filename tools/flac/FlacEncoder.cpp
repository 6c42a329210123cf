/*
 * Turns a folder tree of PCM WAV files into a matching tree of FLAC files, encoding each sound in
 * memory before it is saved. ConvertAssets lists the sounds, clears leftovers from the target and
 * hands each path to the workers. Each worker call goes through EncodeWavFile, which unpacks the
 * bytes into signed 32-bit samples, and then EncodeFlac, which feeds them to libFLAC. The library
 * writes back through the Write, Seek and Tell callbacks into an Output owned by that one call, so
 * the workers share only the two byte counters.
 */
#include "tools/flac/FlacEncoder.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/content/WavFile.h"
#include "engine/io/AtomicFile.h"
#include "tools/EachSound.h"

namespace bs::flac {
namespace fs = std::filesystem;
namespace {

// The stream grows in memory; libFLAC seeks back to fill in the header once it knows the MD5.
struct Output {
    std::vector<uint8_t> bytes;
    // Where the next write lands; after a Seek it can lie before the end of bytes.
    size_t position = 0;
};

// Grows the buffer only when the write passes its end, so a write after seeking back overwrites in
// place: with 1000 bytes held, 16 bytes written at 26 leave the size at 1000 and the position at
// 42.
FLAC__StreamEncoderWriteStatus Write(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t,
                                     uint32_t, void* data) {
    auto& out = *static_cast<Output*>(data);
    if (out.position + bytes > out.bytes.size()) out.bytes.resize(out.position + bytes);
    std::memcpy(out.bytes.data() + out.position, buffer, bytes);
    out.position += bytes;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// The end itself is a valid target; anything past it is refused, so a later write never leaves a
// gap.
FLAC__StreamEncoderSeekStatus Seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
    auto& out = *static_cast<Output*>(data);
    if (offset > out.bytes.size()) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    out.position = size_t(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
    *offset = static_cast<Output*>(data)->position;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* e) const { FLAC__stream_encoder_delete(e); }
};

// Reads the encoder's state for the message, so it must be called while the encoder still exists.
std::runtime_error Failure(FLAC__StreamEncoder* e, const char* what) {
    return std::runtime_error(std::string(what) + ": " + FLAC__stream_encoder_get_resolved_state_string(e));
}

}  // namespace

std::vector<uint8_t> EncodeFlac(std::span<const int32_t> interleaved, int channels, int bits, int rate) {
    // An odd sample count in stereo would leave half a frame, so it is refused here.
    if (channels < 1 || channels > 2 || interleaved.size() % size_t(channels) != 0)
        throw std::runtime_error("FLAC: 1 or 2 channels of whole frames");
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    if (!encoder) throw std::bad_alloc();
    FLAC__StreamEncoder* e = encoder.get();
    const uint64_t frames = interleaved.size() / size_t(channels);
    // libFLAC accepts settings only before the stream is initialised; the chain stops at the first
    // one it rejects.
    bool set = FLAC__stream_encoder_set_channels(e, uint32_t(channels)) &&
               FLAC__stream_encoder_set_bits_per_sample(e, uint32_t(bits)) &&
               FLAC__stream_encoder_set_sample_rate(e, uint32_t(rate)) &&
               FLAC__stream_encoder_set_compression_level(e, 8) &&
               FLAC__stream_encoder_set_total_samples_estimate(e, frames);
    if (!set) throw Failure(e, "FLAC settings");
    Output out;
    if (FLAC__stream_encoder_init_stream(e, Write, Seek, Tell, nullptr, &out) != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        throw Failure(e, "FLAC encoder");
    constexpr size_t CHUNK = 4096;
    // Counts in frames, not samples, hence the multiplication by channels below: 10000 frames go
    // in as 4096, 4096 and 1808.
    for (size_t at = 0; at < frames; at += CHUNK) {
        const size_t n = std::min<size_t>(CHUNK, size_t(frames) - at);
        if (!FLAC__stream_encoder_process_interleaved(e, interleaved.data() + at * size_t(channels), uint32_t(n)))
            throw Failure(e, "FLAC encoding");
    }
    // Flushes the last partial block and goes back to complete the header, so the bytes are whole
    // only after this succeeds.
    if (!FLAC__stream_encoder_finish(e)) throw Failure(e, "FLAC encoding");
    return std::move(out.bytes);
}

std::vector<uint8_t> EncodeWavFile(const fs::path& wav) {
    Result<std::string> bytes = ReadWholeFile(wav.string());
    if (!bytes) throw std::runtime_error(bytes.error().message);
    const content::WavLayout layout = OrThrow(content::ParseWav(AsBytes(*bytes), wav.string()));
    if (layout.code != content::WAV_PCM || layout.bits > 24)
        throw std::runtime_error(wav.string() + ": FLAC stores integer samples of up to 24 bits; this file has " +
                                 std::to_string(layout.bits) + "-bit " +
                                 (layout.code == content::WAV_PCM ? "integers" : "floats"));
    const size_t count = layout.Frames() * size_t(layout.channels);
    const int bytesPerSample = layout.bits / 8;
    std::vector<int32_t> samples(count);
    const uint8_t* p = layout.data.data();
    for (size_t i = 0; i < count; ++i, p += bytesPerSample) {
        if (layout.bits == 8) {
            samples[i] = int32_t(p[0]) - 128;  // WAV's 8-bit samples are unsigned
        } else if (layout.bits == 16) {
            // Little-endian; the cast restores the sign: bytes 00 80 make 32768, which becomes
            // -32768.
            samples[i] = int16_t(p[0] | (p[1] << 8));
        } else {
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Bit 23 is the sign of a 24-bit sample: FF FF FF reads as 16777215, and subtracting
            // 16777216 gives -1.
            samples[i] = (v & 0x800000) ? v - 0x1000000 : v;
        }
    }
    return EncodeFlac(samples, layout.channels, layout.bits, layout.rate);
}

ConversionReport ConvertAssets(const fs::path& from, const fs::path& to, int threads) {
    if (!fs::is_directory(from)) throw std::runtime_error(from.string() + " is not a folder");
    std::vector<fs::path> sounds;
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && it->path().extension() == ".wav") sounds.push_back(fs::relative(it->path(), from));
    // Directory iteration has no fixed order; sorting gives the workers the same list each run.
    std::sort(sounds.begin(), sounds.end());

    std::set<fs::path> wanted;
    for (const fs::path& s : sounds) wanted.insert(fs::path(s).replace_extension(".flac"));
    if (fs::exists(to)) {
        // Gathered first and removed afterwards, because deleting entries during the walk could
        // disturb the iterator. Directories are passed over, so one that loses its last file stays
        // behind.
        std::vector<fs::path> stale;
        for (auto it = fs::recursive_directory_iterator(to); it != fs::recursive_directory_iterator(); ++it)
            if (!it->is_directory() && !wanted.count(fs::relative(it->path(), to))) stale.push_back(it->path());
        for (const fs::path& p : stale) fs::remove(p);
    }

    ConversionReport report;
    // Atomic because the workers add to them concurrently; they are copied into the report once
    // the conversion call returns.
    std::atomic<uint64_t> wavBytes{0}, flacBytes{0};
    tools::ConvertEachSound(sounds, threads, [&](const fs::path& relative) {
        const std::vector<uint8_t> flac = EncodeWavFile(from / relative);
        const fs::path target = to / fs::path(relative).replace_extension(".flac");
        fs::create_directories(target.parent_path());
        OrThrow(AtomicFile::Save(target.string(), flac));
        wavBytes += fs::file_size(from / relative);
        flacBytes += flac.size();
    });
    report.sounds = sounds.size();
    report.wavBytes = wavBytes;
    report.flacBytes = flacBytes;
    return report;
}

}  // namespace bs::flac
