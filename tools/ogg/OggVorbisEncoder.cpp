/*
 * Checks the input, then feeds interleaved float samples to libvorbis in short runs and gathers
 * the finished Ogg pages in one byte vector. Encoder holds the library state for the whole call,
 * so a throw at any step still releases what was set up. The three header packets must be paged
 * before audio goes in, and a zero-length write must end the audio before the last flush.
 */
#include "tools/ogg/OggVorbisEncoder.h"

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
    // The init calls for these three can fail, so each flag is raised only after its call
    // succeeds, and the destructor clears just those parts.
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
    // A copy would share the library's pointers, and both destructors would free them.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// The page points into the stream's own buffers, which later stream calls reuse, so its bytes are
// copied at once.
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

    // One write may complete no block or several, so this loops until the library wants more
    // input. Pageout hands over filled pages only; a partly filled one stays in the stream for
    // later packets or the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) Append(out, page);
            }
        }
    };

    const size_t frames = interleaved.size() / size_t(channels);
    constexpr size_t CHUNK = 4096;
    // The last run may be shorter: 10000 frames go in as 4096, 4096 and 1808.
    for (size_t at = 0; at < frames; at += CHUNK) {
        const size_t n = std::min(CHUNK, frames - at);
        // The library owns this buffer, one array per channel, and may move it, so it is asked for
        // anew each round. In stereo, frame 4097 of channel 1 comes from sample 8195.
        float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * size_t(channels) + size_t(c)];
        vorbis_analysis_wrote(&e.dsp, int(n));
        drain();
    }
    vorbis_analysis_wrote(&e.dsp, 0);  // the end: the last packet carries the exact final granule position
    drain();
    while (ogg_stream_flush(&e.stream, &page) != 0) Append(out, page);
    if (!ogg_stream_eos(&e.stream)) throw std::runtime_error("the Ogg stream did not end");
    return out;
}

}  // namespace bs::ogg
