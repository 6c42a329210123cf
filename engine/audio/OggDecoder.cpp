#include "engine/audio/OggDecoder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"
#include "engine/content/ByteIo.h"

namespace bs {
namespace {

constexpr size_t PAGE_HEADER = 27;
constexpr uint8_t PAGE_EOS = 0x04;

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

// libvorbis' decoder state for one logical stream, torn down in reverse order whatever happens.
struct VorbisStream {
    ogg_stream_state stream;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    bool synthesisReady = false;
    int headers = 0;  // of the three, how many were read

    explicit VorbisStream(int serial) {
        ogg_stream_init(&stream, serial);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~VorbisStream() {
        if (synthesisReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&stream);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;
};

const char* HeaderError(int code) {
    switch (code) {
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EBADHEADER:
            return "corrupt Vorbis header";
        default:
            return "the Ogg Vorbis stream could not be opened";
    }
}

}  // namespace

// Granule positions decide the length: the last page's position is the stream's last frame (the end of
// the last packet is cut there), and a first page whose position is smaller than what its packets
// decode to asks for that many frames to be dropped from the front (a loop coded with its own end
// before its start). libvorbis only honours a front trim that fits in the packet carrying the first
// position, after earlier packets' frames were handed out; so the positions are kept from it (but the
// last, which it needs to cut the end) and both trims are done here, counting frames.
ClipResult DecodeOgg(std::span<const uint8_t> bytes, const std::string& source, int targetRate) {
    if (bytes.empty()) return Error::In(ErrorKind::Format, source, "empty file");
    if (std::string error = CheckPages(bytes); !error.empty()) return Error::In(ErrorKind::Format, source, error);

    ogg_sync_state sync;
    ogg_sync_init(&sync);
    struct SyncCloser {
        ogg_sync_state* sync;
        ~SyncCloser() { ogg_sync_clear(sync); }
    } syncCloser{&sync};
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    if (!buffer) return Error::In(ErrorKind::Format, source, "the Ogg data could not be read");
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, long(bytes.size()));

    std::vector<float> samples;
    int channels = 0;
    long rate = 0;
    std::unique_ptr<VorbisStream> v;
    bool ended = true;  // the previous logical stream (if any) is complete
    // The current stream's counting: frames decoded so far, the front trim once known, where it began.
    int64_t decoded = 0, frontTrim = -1, streamStart = 0;
    for (;;) {
        ogg_page page;
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 0) break;
        if (got < 0) {
            // A page failing its checksum: before any stream it is a stream that never starts.
            if (!v) continue;
            return Error::In(ErrorKind::Format, source, "corrupt or missing data inside the Ogg stream");
        }
        if (ogg_page_bos(&page)) {
            if (!ended) return Error::In(ErrorKind::Unsupported, source, "interleaved Ogg streams are not supported");
            v = std::make_unique<VorbisStream>(ogg_page_serialno(&page));
            ended = false;
        }
        if (!v) return Error::In(ErrorKind::Format, source, "not an Ogg Vorbis stream (no readable first page)");
        if (ended) return Error::In(ErrorKind::Format, source, "corrupt Ogg data after the end of the stream");
        if (ogg_page_serialno(&page) != v->stream.serialno)
            return Error::In(ErrorKind::Unsupported, source, "interleaved Ogg streams are not supported");
        if (ogg_stream_pagein(&v->stream, &page) != 0) return Error::In(ErrorKind::Format, source, "corrupt Ogg data");

        ogg_packet packet;
        for (int out; (out = ogg_stream_packetout(&v->stream, &packet)) != 0;) {
            if (out < 0) return Error::In(ErrorKind::Format, source, "corrupt or missing data inside the Ogg stream");
            if (v->headers < 3) {
                if (int rc = vorbis_synthesis_headerin(&v->info, &v->comment, &packet); rc < 0)
                    return Error::In(
                        rc == OV_EVERSION || rc == OV_ENOTVORBIS ? ErrorKind::Unsupported : ErrorKind::Format, source,
                        HeaderError(rc));
                if (++v->headers < 3) continue;
                if (v->info.channels != 1 && v->info.channels != 2)
                    return Error::In(
                        ErrorKind::Unsupported, source,
                        std::to_string(v->info.channels) + " channels (only mono and stereo are supported)");
                if (v->info.rate < MIN_CLIP_RATE || v->info.rate > MAX_CLIP_RATE)
                    return Error::In(ErrorKind::Format, source,
                                     "sample rate " + std::to_string(v->info.rate) + " is out of range");
                if (channels != 0 && (v->info.channels != channels || v->info.rate != rate))
                    return Error::In(ErrorKind::Unsupported, source,
                                     "chained Ogg streams with different formats are not supported");
                channels = v->info.channels;
                rate = v->info.rate;
                if (vorbis_synthesis_init(&v->dsp, &v->info) != 0 || vorbis_block_init(&v->dsp, &v->block) != 0)
                    return Error::In(ErrorKind::Format, source, "the Ogg Vorbis stream could not be opened");
                v->synthesisReady = true;
                decoded = 0;
                frontTrim = -1;
                streamStart = int64_t(samples.size() / size_t(channels));
                continue;
            }
            const ogg_int64_t granule = packet.granulepos;
            const bool last = packet.e_o_s != 0;
            // libvorbis sees the end's position in the frames it counts itself, front trim included.
            packet.granulepos = last && granule >= 0 ? granule + std::max<int64_t>(frontTrim, 0) : -1;
            if (vorbis_synthesis(&v->block, &packet) == 0) vorbis_synthesis_blockin(&v->dsp, &v->block);
            float** pcm = nullptr;
            for (int n; (n = vorbis_synthesis_pcmout(&v->dsp, &pcm)) > 0;) {
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < channels; ++c) samples.push_back(SaneSample(pcm[c][i]));
                vorbis_synthesis_read(&v->dsp, n);
                decoded += n;
            }
            if (frontTrim < 0 && granule >= 0)
                // The first position: what decoded beyond it is the front to drop. A stream that is
                // one page long is cut at its end instead.
                frontTrim = last ? 0 : std::max<int64_t>(0, decoded - granule);
            if (std::string error = CheckClipLength(samples.size() / size_t(channels), int(rate)); !error.empty())
                return Error::In(ErrorKind::Unsupported, source, error);
            if (last) {
                const size_t from = size_t(streamStart) * size_t(channels);
                const size_t drop =
                    std::min(size_t(std::max<int64_t>(frontTrim, 0)) * size_t(channels), samples.size() - from);
                samples.erase(samples.begin() + long(from), samples.begin() + long(from + drop));
                ended = true;
            }
        }
    }
    if (channels == 0) return Error::In(ErrorKind::Format, source, "not an Ogg Vorbis stream");
    if (samples.empty()) return Error::In(ErrorKind::Format, source, "the Ogg stream holds no audio frames");
    int outRate = int(rate);
    if (targetRate > 0 && targetRate != outRate) {
        samples = Resample(samples, channels, outRate, targetRate);
        outRate = targetRate;
        if (samples.empty())
            return Error::In(ErrorKind::Format, source,
                             "too short: no audio frame is left at " + std::to_string(outRate) + " Hz");
    }
    return AudioClip::Create(ClipNameFromPath(source), std::move(samples), channels, outRate);
}

}  // namespace bs
