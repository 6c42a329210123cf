#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"
#include "engine/content/ByteIo.h"

namespace bs {
namespace {

constexpr size_t PAGE_HEADER = 27;
constexpr uint8_t PAGE_EOS = 0x04;

struct MemoryFile {
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

size_t ReadCb(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (f->bytes.size() - f->pos) / size);
    std::memcpy(ptr, f->bytes.data() + f->pos, items * size);
    f->pos += items * size;
    return items;
}

int SeekCb(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->bytes.size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(f->bytes.size())) return -1;
    f->pos = static_cast<size_t>(target);
    return 0;
}

long TellCb(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

// Walks the page structure so a cut-short file is reported instead of decoding to a shorter clip.
std::string CheckPages(std::span<const uint8_t> bytes) {
    content::ByteReader r(bytes);
    bool lastWasEnd = false;
    while (!r.AtEnd()) {
        const size_t pos = r.Position();
        const std::string cut = "Ogg page at byte " + std::to_string(pos) + " is cut short (truncated?)";
        if (!r.Has(PAGE_HEADER)) return cut;
        const auto header = r.Take(PAGE_HEADER, "page header");
        if (std::memcmp(header.data(), "OggS", 4) != 0) {
            if (pos == 0) return "not an Ogg file: no 'OggS' page at the start";
            return "corrupt Ogg data at byte " + std::to_string(pos) + " (no page starts there)";
        }
        const size_t segments = header[26];
        if (!r.Has(segments)) return cut;
        size_t body = 0;
        for (uint8_t lacing : r.Take(segments, "segment table")) body += lacing;
        if (!r.Has(body)) return cut;
        r.Skip(body, "page body");
        lastWasEnd = (header[5] & PAGE_EOS) != 0;
    }
    if (!lastWasEnd) return "the Ogg stream ends without its end-of-stream page (truncated?)";
    return {};
}

const char* OpenError(int code) {
    switch (code) {
        case OV_EREAD: return "the Ogg data could not be read";
        case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "corrupt Vorbis header";
        default: return "the Ogg Vorbis stream could not be opened";
    }
}

}  // namespace

ClipResult DecodeOgg(std::span<const uint8_t> bytes, const std::string& source, int targetRate) {
    if (bytes.empty()) return Error::In(ErrorKind::Format, source, "empty file");
    if (std::string error = CheckPages(bytes); !error.empty()) return Error::In(ErrorKind::Format, source, error);

    MemoryFile file{bytes};
    const ov_callbacks callbacks{ReadCb, SeekCb, nullptr, TellCb};
    OggVorbis_File vf;
    if (int rc = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); rc < 0)
        return Error::In(rc == OV_EVERSION || rc == OV_ENOTVORBIS ? ErrorKind::Unsupported : ErrorKind::Format, source, OpenError(rc));
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) return Error::In(ErrorKind::Format, source, "no Vorbis stream information");
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);
    if (channels != 1 && channels != 2)
        return Error::In(ErrorKind::Unsupported, source, std::to_string(channels) + " channels (only mono and stereo are supported)");
    if (info->rate < MIN_CLIP_RATE || info->rate > MAX_CLIP_RATE) return Error::In(ErrorKind::Format, source, "sample rate " + std::to_string(info->rate) + " is out of range");

    std::vector<float> samples;
    // The declared length only sizes the buffer; it is bounded so a lying header cannot force a
    // huge allocation.
    const ogg_int64_t declared = ov_pcm_total(&vf, -1);
    if (declared > 0) samples.reserve(static_cast<size_t>(std::min<ogg_int64_t>(declared, 1 << 24)) * channels);
    for (;;) {
        float** pcm = nullptr;
        int stream = 0;
        const long got = ov_read_float(&vf, &pcm, 4096, &stream);
        if (got == 0) break;
        if (got == OV_HOLE) return Error::In(ErrorKind::Format, source, "corrupt or missing data inside the Ogg stream");
        if (got < 0) return Error::In(ErrorKind::Format, source, "the Vorbis data could not be decoded");
        const vorbis_info* now = ov_info(&vf, stream);
        if (!now || now->channels != channels || now->rate != info->rate)
            return Error::In(ErrorKind::Unsupported, source, "chained Ogg streams with different formats are not supported");
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(SaneSample(pcm[c][i]));
        if (std::string error = CheckClipLength(samples.size() / size_t(channels), rate); !error.empty())
            return Error::In(ErrorKind::Unsupported, source, error);
    }
    if (samples.empty()) return Error::In(ErrorKind::Format, source, "the Ogg stream holds no audio frames");
    int outRate = rate;
    if (targetRate > 0 && targetRate != rate) {
        samples = ResampleLinear(samples, channels, rate, targetRate);
        outRate = targetRate;
        if (samples.empty())
            return Error::In(ErrorKind::Format, source, "too short: no audio frame is left at " + std::to_string(outRate) + " Hz");
    }
    return AudioClip::Create(ClipNameFromPath(source), std::move(samples), channels, outRate);
}

}  // namespace bs
