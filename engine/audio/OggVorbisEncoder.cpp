#include "engine/audio/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace bs::ogg {
namespace {

// libvorbis' encoder state, torn down in the reverse order of its set-up whatever happens between.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool dspReady = false, blockReady = false, streamReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (streamReady) ogg_stream_clear(&stream);
        if (blockReady) vorbis_block_clear(&block);
        if (dspReady) vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeVorbis(std::span<const float> interleaved, int channels, int rate,
                                  const VorbisOptions& options) {
    const float quality = options.quality;
    const uint32_t serial = options.serial;
    if (channels < 1 || channels > 2)
        throw std::runtime_error(std::to_string(channels) + " channels: mono or stereo only");
    if (interleaved.size() % size_t(channels) != 0)
        throw std::runtime_error("the samples end in the middle of a frame");
    if (interleaved.empty()) throw std::runtime_error("no samples to encode");

    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, channels, rate, quality) != 0)
        throw std::runtime_error("libvorbisenc refuses " + std::to_string(channels) + " channel(s) at " +
                                 std::to_string(rate) + " Hz, quality " + std::to_string(quality));
    vorbis_comment_add_tag(&e.comment, "ENCODER", "bandstage bs_ogg_assets");
    for (const auto& [name, value] : options.tags) vorbis_comment_add_tag(&e.comment, name.c_str(), value.c_str());
    if (vorbis_analysis_init(&e.dsp, &e.info) != 0) throw std::runtime_error("vorbis_analysis_init failed");
    e.dspReady = true;
    if (vorbis_block_init(&e.dsp, &e.block) != 0) throw std::runtime_error("vorbis_block_init failed");
    e.blockReady = true;
    if (ogg_stream_init(&e.stream, int(serial)) != 0) throw std::runtime_error("ogg_stream_init failed");
    e.streamReady = true;

    std::vector<uint8_t> out;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);

    const size_t frames = interleaved.size() / size_t(channels);
    // A loop is coded with what surrounds it when it plays: its own end before its start and its start
    // after its end, so the codec never starts or stops on a silence the loop does not have (which it
    // would smear over the seam). The granule positions trim that context off: the first page's is
    // smaller than what its packets decode to, the last page's cuts the last packet.
    // A loop too short to fill a page of its own after the front context is coded plainly: the front
    // trim must sit on the first page and the end's on the last.
    const int64_t context = options.loop && frames >= 2 * LOOP_CONTEXT_FRAMES ? int64_t(LOOP_CONTEXT_FRAMES) : 0;
    const int64_t end = context + int64_t(frames);  // in the frames fed to the encoder
    bool ended = false, trimmed = false;
    auto drain = [&] {
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                if (ended) continue;  // only the context after the loop is left
                if (context > 0) {
                    if (packet.granulepos >= end) {
                        packet.granulepos = end;
                        packet.e_o_s = 1;
                        ended = true;
                    }
                    packet.granulepos -= context;
                }
                ogg_stream_packetin(&e.stream, &packet);
                // The first page with a position ends at the first packet past the front context, so
                // the trim it asks for is what that page decodes to beyond its position.
                if (context > 0 && !trimmed && packet.granulepos >= 0) {
                    trimmed = true;
                    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);
                }
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    // -1 says no position on this page; a page ending before the loop starts has none.
                    if (ogg_page_granulepos(&page) < -1)
                        throw std::runtime_error("a page ends before the loop starts (the loop is too short)");
                    Append(out, page);
                }
            }
        }
    };

    // Frame i of what the encoder is fed: the loop with its context around it.
    const int64_t n = int64_t(frames);
    auto sample = [&](int64_t i, int c) {
        const int64_t at = ((i - context) % n + n) % n;
        return interleaved[size_t(at) * size_t(channels) + size_t(c)];
    };
    const int64_t fed = n + 2 * context;
    constexpr int64_t CHUNK = 4096;
    for (int64_t at = 0; at < fed; at += CHUNK) {
        const int64_t count = std::min(CHUNK, fed - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, int(count));
        for (int64_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = sample(at + i, c);
        vorbis_analysis_wrote(&e.dsp, int(count));
        drain();
    }
    vorbis_analysis_wrote(&e.dsp, 0);  // the end: the last packet carries the exact final granule position
    drain();
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);
    if (!ogg_stream_eos(&e.stream)) throw std::runtime_error("the Ogg stream did not end");
    return out;
}

struct VorbisStream::State {
    Encoder e;
    std::vector<uint8_t> out;
    bool finished = false;

    void Drain() {
        ogg_page page;
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) Append(out, page);
            }
        }
    }
};

VorbisStream::VorbisStream(int channels, int rate, const VorbisOptions& options)
    : _state(std::make_unique<State>()), _channels(channels) {
    if (channels < 1 || channels > 2)
        throw std::runtime_error(std::to_string(channels) + " channels: mono or stereo only");
    Encoder& e = _state->e;
    if (vorbis_encode_init_vbr(&e.info, channels, rate, options.quality) != 0)
        throw std::runtime_error("libvorbisenc refuses " + std::to_string(channels) + " channel(s) at " +
                                 std::to_string(rate) + " Hz");
    vorbis_comment_add_tag(&e.comment, "ENCODER", "bandstage");
    for (const auto& [name, value] : options.tags) vorbis_comment_add_tag(&e.comment, name.c_str(), value.c_str());
    if (vorbis_analysis_init(&e.dsp, &e.info) != 0) throw std::runtime_error("vorbis_analysis_init failed");
    e.dspReady = true;
    if (vorbis_block_init(&e.dsp, &e.block) != 0) throw std::runtime_error("vorbis_block_init failed");
    e.blockReady = true;
    if (ogg_stream_init(&e.stream, int(options.serial)) != 0) throw std::runtime_error("ogg_stream_init failed");
    e.streamReady = true;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(_state->out, page);
}

VorbisStream::~VorbisStream() = default;

void VorbisStream::Feed(std::span<const float> interleaved) {
    if (_state->finished) throw std::runtime_error("the stream has ended");
    if (interleaved.size() % size_t(_channels) != 0) throw std::runtime_error("the samples end in the middle of a frame");
    const size_t frames = interleaved.size() / size_t(_channels);
    constexpr size_t CHUNK = 4096;
    for (size_t at = 0; at < frames; at += CHUNK) {
        const size_t count = std::min(CHUNK, frames - at);
        float** buffer = vorbis_analysis_buffer(&_state->e.dsp, int(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < _channels; ++c) buffer[c][i] = interleaved[(at + i) * size_t(_channels) + size_t(c)];
        vorbis_analysis_wrote(&_state->e.dsp, int(count));
        _state->Drain();
    }
}

std::vector<uint8_t> VorbisStream::Finish() {
    if (_state->finished) throw std::runtime_error("the stream has ended");
    _state->finished = true;
    vorbis_analysis_wrote(&_state->e.dsp, 0);
    _state->Drain();
    ogg_page page;
    while (ogg_stream_flush(&_state->e.stream, &page) != 0) Append(_state->out, page);
    if (!ogg_stream_eos(&_state->e.stream)) throw std::runtime_error("the Ogg stream did not end");
    return std::move(_state->out);
}

}  // namespace bs::ogg
