// libFLAC is a desktop library; the page ships Ogg Vorbis (FlacDecoderWeb.cpp).
#ifndef __EMSCRIPTEN__
#include "engine/audio/FlacDecoder.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/ClipLoader.h"
#include "engine/audio/Resample.h"

namespace bs {
namespace {

// What the callbacks share: the bytes still to read, the stream's header and the samples so far.
struct Reading {
    // A view only: the caller's bytes must stay in place until decoding ends.
    std::span<const uint8_t> bytes;
    size_t position = 0;
    bool haveInfo = false;
    unsigned channels = 0, bits = 0, rate = 0;
    uint64_t totalFrames = 0;  // 0: the header does not say
    std::vector<float> samples;
    std::string error;  // the first problem; decoding stops at it
    ErrorKind kind = ErrorKind::Format;

    // Keeps the first reason and drops later ones. When Metadata refuses a file, the decoder goes
    // on to further frames and errors, and their follow-on reports must not hide the cause.
    void Fail(ErrorKind k, std::string why) {
        if (!error.empty()) return;
        kind = k;
        error = std::move(why);
    }
};

// Feeds libFLAC from memory. With 10000 bytes, position 8192 and 8192 asked for, it hands over
// 1808; the next call finds nothing left and reports the end of the stream.
FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto& r = *static_cast<Reading*>(data);
    const size_t n = std::min(*bytes, r.bytes.size() - r.position);
    std::memcpy(buffer, r.bytes.data() + r.position, n);
    r.position += n;
    *bytes = n;
    return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Takes the format from the first STREAMINFO block and checks it before any audio is stored. This
// callback returns nothing, so it cannot stop the decoder itself: it records the error and Write
// aborts at the next frame.
void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* data) {
    auto& r = *static_cast<Reading*>(data);
    if (m->type != FLAC__METADATA_TYPE_STREAMINFO || r.haveInfo) return;
    const FLAC__StreamMetadata_StreamInfo& info = m->data.stream_info;
    r.haveInfo = true;
    r.channels = info.channels;
    r.bits = info.bits_per_sample;
    r.rate = info.sample_rate;
    // FLAC counts these per channel, so the total is in frames, whatever the channel count.
    r.totalFrames = info.total_samples;
    if (r.channels < 1 || r.channels > unsigned(AudioClip::MAX_CHANNELS))
        r.Fail(ErrorKind::Unsupported, std::to_string(r.channels) + " channels; the game plays mono and stereo");
    else if (r.rate < unsigned(MIN_CLIP_RATE) || r.rate > unsigned(MAX_CLIP_RATE))
        r.Fail(ErrorKind::Format, "sample rate " + std::to_string(r.rate) + " Hz is outside " +
                                      std::to_string(MIN_CLIP_RATE) + ".." + std::to_string(MAX_CLIP_RATE));
    else if (std::string tooLong = CheckClipLength(size_t(r.totalFrames), int(r.rate)); !tooLong.empty())
        r.Fail(ErrorKind::Unsupported, tooLong);
    else  // room for what the header says, but no more than the bytes could plausibly hold: it may lie
        r.samples.reserve(std::min(size_t(r.totalFrames) * r.channels, r.bytes.size() * 8));
}

// Appends one decoded block, turning libFLAC's separate integer channels into interleaved floats.
// Each ABORT makes the processing call in DecodeFlac return false, with the reason already in
// r.error.
FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                     const FLAC__int32* const buffer[], void* data) {
    auto& r = *static_cast<Reading*>(data);
    if (!r.error.empty()) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const FLAC__FrameHeader& h = frame->header;
    if (!r.haveInfo) {
        r.Fail(ErrorKind::Format, "audio before the stream's header");
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // The samples share one buffer with one channel count, scale and rate, so a change midway
    // would garble the order, the level or the speed of what follows.
    if (h.channels != r.channels || h.bits_per_sample != r.bits || h.sample_rate != r.rate) {
        r.Fail(ErrorKind::Unsupported, "a frame changes the channels, bit depth or rate the header gives");
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // The length including this block, tested before the buffer grows, so a stream that runs on
    // cannot take memory past the limit.
    const size_t frames = r.samples.size() / r.channels + h.blocksize;
    if (r.totalFrames > 0 && frames > r.totalFrames) {
        r.Fail(ErrorKind::Format, "more audio than the header gives");
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    if (std::string tooLong = CheckClipLength(frames, int(r.rate)); !tooLong.empty()) {
        r.Fail(ErrorKind::Unsupported, tooLong);
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    // Maps full scale to -1..1: at 16 bits the scale is 1/32768, so -32768 becomes -1.0 and 32767
    // just under 1. The 64-bit shift leaves room for 32-bit samples.
    const float scale = 1.0f / float(uint64_t(1) << (r.bits - 1));
    const size_t at = r.samples.size();
    r.samples.resize(at + size_t(h.blocksize) * r.channels);
    // Taken after the resize, which may move the buffer. In stereo, the right sample of the
    // block's frame 3 lands at out[3 * 2 + 1], that is out[7].
    float* out = r.samples.data() + at;
    for (unsigned c = 0; c < r.channels; ++c)
        for (unsigned i = 0; i < h.blocksize; ++i) out[size_t(i) * r.channels + c] = float(buffer[c][i]) * scale;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// libFLAC reports a problem here and then tries to find the next good frame. Recording it is what
// makes Write refuse that frame, so a clip with a gap never comes out.
void Problem(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* data) {
    auto& r = *static_cast<Reading*>(data);
    // A problem met with every byte read is a stream that ends inside a frame.
    if (r.position >= r.bytes.size()) return r.Fail(ErrorKind::Format, "cut short inside a frame (truncated?)");
    switch (status) {
        case FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH:
            return r.Fail(ErrorKind::Format, "a frame fails its checksum (damaged?)");
        case FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM:
            return r.Fail(ErrorKind::Unsupported, "a FLAC stream this decoder cannot read");
        case FLAC__STREAM_DECODER_ERROR_STATUS_BAD_HEADER:
            return r.Fail(ErrorKind::Format, "a frame header is corrupt");
        default:
            return r.Fail(ErrorKind::Format, "corrupt FLAC data (no frame starts where one should)");
    }
}

// Lets the unique_ptr free the decoder on every return path of DecodeFlac, and on an exception.
struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};

}  // namespace

ClipResult DecodeFlac(std::span<const uint8_t> bytes, const std::string& source, int targetRate) {
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    if (!decoder) throw std::bad_alloc();
    Reading r;
    r.bytes = bytes;
    // The four null callbacks are seek, tell, length and end-of-file: the stream is only read
    // forward, and Read itself signals the end. The address of r reaches each callback as its data
    // pointer.
    if (FLAC__stream_decoder_init_stream(decoder.get(), Read, nullptr, nullptr, nullptr, nullptr, Write, Metadata,
                                         Problem, &r) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return Error::In(ErrorKind::Format, source, "the FLAC decoder does not start");
    const bool processed = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    FLAC__stream_decoder_finish(decoder.get());
    // The recorded reason comes first because an abort also clears processed, and the general
    // message would hide it.
    if (!r.error.empty()) return Error::In(r.kind, source, r.error);
    // Must precede the division below: without a header r.channels is still 0. Past this point it
    // is 1 or 2, as Metadata refuses anything else.
    if (!r.haveInfo) return Error::In(ErrorKind::Format, source, "no FLAC stream header (cut short?)");
    if (!processed) return Error::In(ErrorKind::Format, source, "corrupt FLAC data");
    const size_t frames = r.samples.size() / r.channels;
    // A stream cut between two frames may raise no decoder error, so the count decides: 47000
    // frames against a header of 48000 is refused.
    if (r.totalFrames > 0 && frames < r.totalFrames)
        return Error::In(ErrorKind::Format, source,
                         "cut short: " + std::to_string(frames) + " of " + std::to_string(r.totalFrames) + " frames");
    // Reached when the header leaves the total at 0 and no frame followed.
    if (frames == 0) return Error::In(ErrorKind::Format, source, "the stream holds no audio frames");
    int rate = int(r.rate);
    std::vector<float> samples = std::move(r.samples);
    // Resample needs the old rate, so rate changes only after it; the message and the clip then
    // use the new one.
    if (targetRate > 0 && targetRate != rate) {
        samples = Resample(samples, int(r.channels), rate, targetRate);
        rate = targetRate;
        if (samples.empty())
            return Error::In(ErrorKind::Format, source,
                             "too short: no audio frame is left at " + std::to_string(rate) + " Hz");
    }
    return AudioClip::Create(ClipNameFromPath(source), std::move(samples), int(r.channels), rate);
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
