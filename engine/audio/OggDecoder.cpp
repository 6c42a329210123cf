#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ByteReader.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"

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
std::string CheckPages(const ByteReader& r) {
    size_t pos = 0;
    bool lastWasEnd = false;
    while (pos < r.Size()) {
        if (!r.Has(pos, PAGE_HEADER)) return "Ogg page at byte " + std::to_string(pos) + " is cut short (truncated?)";
        if (!r.Tag(pos, "OggS")) {
            if (pos == 0) return "not an Ogg file: no 'OggS' page at the start";
            return "corrupt Ogg data at byte " + std::to_string(pos) + " (no page starts there)";
        }
        const size_t segments = *r.At(pos + 26);
        if (!r.Has(pos + PAGE_HEADER, segments))
            return "Ogg page at byte " + std::to_string(pos) + " is cut short (truncated?)";
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += *r.At(pos + PAGE_HEADER + i);
        const size_t bodyAt = pos + PAGE_HEADER + segments;
        if (!r.Has(bodyAt, body)) return "Ogg page at byte " + std::to_string(pos) + " is cut short (truncated?)";
        lastWasEnd = (*r.At(pos + 5) & PAGE_EOS) != 0;
        pos = bodyAt + body;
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
    const ByteReader r(bytes);
    if (r.Size() == 0) return ClipResult::Fail(source, "empty file");
    if (std::string error = CheckPages(r); !error.empty()) return ClipResult::Fail(source, error);

    MemoryFile file{bytes};
    const ov_callbacks callbacks{ReadCb, SeekCb, nullptr, TellCb};
    OggVorbis_File vf;
    if (int rc = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); rc < 0)
        return ClipResult::Fail(source, OpenError(rc));
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (!info) return ClipResult::Fail(source, "no Vorbis stream information");
    const int channels = info->channels;
    const int rate = static_cast<int>(info->rate);
    if (channels != 1 && channels != 2)
        return ClipResult::Fail(source, std::to_string(channels) + " channels (only mono and stereo are supported)");
    if (info->rate < MIN_CLIP_RATE || info->rate > MAX_CLIP_RATE) return ClipResult::Fail(source, "sample rate " + std::to_string(info->rate) + " is out of range");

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
        if (got == OV_HOLE) return ClipResult::Fail(source, "corrupt or missing data inside the Ogg stream");
        if (got < 0) return ClipResult::Fail(source, "the Vorbis data could not be decoded");
        const vorbis_info* now = ov_info(&vf, stream);
        if (!now || now->channels != channels || now->rate != info->rate)
            return ClipResult::Fail(source, "chained Ogg streams with different formats are not supported");
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(SaneSample(pcm[c][i]));
        if (std::string error = CheckClipLength(samples.size() / size_t(channels), rate); !error.empty())
            return ClipResult::Fail(source, error);
    }
    if (samples.empty()) return ClipResult::Fail(source, "the Ogg stream holds no audio frames");
    int outRate = rate;
    if (targetRate > 0 && targetRate != rate) {
        samples = Resample(samples, channels, rate, targetRate);
        outRate = targetRate;
        if (samples.empty())
            return ClipResult::Fail(source, "too short: no audio frame is left at " + std::to_string(outRate) + " Hz");
    }
    return {AudioClip::Create(ClipNameFromPath(source), std::move(samples), channels, outRate), {}};
}

}  // namespace bs
