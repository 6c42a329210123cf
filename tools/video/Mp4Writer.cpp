/*
 * Encodes RGBA pictures and mono float sound into an MP4 file with FFmpeg. The constructor opens
 * both encoders and writes the header; each picture is then converted, encoded and written at
 * once, while the sound is only stored. Finish flushes the pictures, encodes the stored sound and
 * writes the trailer, so it has to come last. One frame and one packet are reused throughout,
 * which ties a writer to one thread at a time.
 */
#include "tools/video/Mp4Writer.h"

#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace bs::video {

namespace {
// FFmpeg reports errors as negative numbers; zero and positive results pass. The exception joins
// the failed step with FFmpeg's own text.
void Check(int result, const char* what) {
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}
}  // namespace

void QuietEncoders() { av_log_set_level(AV_LOG_ERROR); }

struct Mp4Writer::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* picture = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* pictureStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* convert = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int64_t pictures = 0;
    int width = 0, height = 0;
    std::vector<float> samples;
    bool finished = false;

    // Writes out every packet the encoder has ready. One picture may yield none or several, since
    // encoders hold pictures back. EAGAIN means that more input is needed, and EOF that a flushed
    // encoder is empty; neither is an error.
    void Drain(AVCodecContext* codec, AVStream* stream) {
        while (true) {
            int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            Check(r, "encoding");
            // Encoders count in their own time base, but writing the header may have changed the
            // stream's, so the times are converted just before writing.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            Check(av_interleaved_write_frame(format, packet), "writing a packet");
        }
    }
    // Also cleans up a half-built writer: if the constructor throws, this member is still
    // destroyed, and the free functions accept null. The file is closed before its context goes,
    // because freeing the context does not close it.
    ~Impl() {
        sws_freeContext(convert);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&picture);
        avcodec_free_context(&sound);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

Mp4Writer::Mp4Writer(const std::string& path, int width, int height, int fps, int sampleRate)
    : _impl(std::make_unique<Impl>()) {
    Impl& m = *_impl;
    m.width = width;
    m.height = height;
    Check(avformat_alloc_output_context2(&m.format, nullptr, "mp4", path.c_str()), "making the container");

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    // Falls back to MPEG-4 when libx264 is not built in. The preset and crf options belong to
    // libx264, so the fallback gets a fixed bit rate instead.
    const AVCodec* videoCodec = h264 ? h264 : avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!videoCodec) throw std::runtime_error("no H.264 or MPEG-4 encoder");
    m.pictureStream = avformat_new_stream(m.format, nullptr);
    m.picture = avcodec_alloc_context3(videoCodec);
    m.picture->width = width;
    m.picture->height = height;
    // One tick is one picture, so a picture's number serves directly as its timestamp.
    m.picture->time_base = AVRational{1, fps};
    m.picture->framerate = AVRational{fps, 1};
    // This format stores colour once per 2 x 2 pixels, and libx264 needs an even width and height
    // for it.
    m.picture->pix_fmt = AV_PIX_FMT_YUV420P;
    // Allows at most one second between key frames, which keeps seeking quick.
    m.picture->gop_size = fps;
    m.picture->thread_count = 1;
    if (h264) {
        av_opt_set(m.picture->priv_data, "preset", "medium", 0);
        av_opt_set(m.picture->priv_data, "crf", "22", 0);
    } else {
        m.picture->bit_rate = 4'000'000;
    }
    // MP4 keeps the codec's setup data in the file header rather than in the stream. The flag has
    // to be set before the encoder is opened, and the parameters copied after it.
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER) m.picture->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(m.picture, videoCodec, nullptr), "opening the picture encoder");
    Check(avcodec_parameters_from_context(m.pictureStream->codecpar, m.picture), "describing the picture track");
    m.pictureStream->time_base = m.picture->time_base;
    m.pictureStream->avg_frame_rate = m.picture->framerate;

    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!aac) throw std::runtime_error("no AAC encoder");
    m.soundStream = avformat_new_stream(m.format, nullptr);
    m.sound = avcodec_alloc_context3(aac);
    m.sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m.sound->sample_rate = sampleRate;
    av_channel_layout_default(&m.sound->ch_layout, 1);
    m.sound->bit_rate = 128'000;
    m.sound->time_base = AVRational{1, sampleRate};
    m.sound->thread_count = 1;
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER) m.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(m.sound, aac, nullptr), "opening the sound encoder");
    Check(avcodec_parameters_from_context(m.soundStream->codecpar, m.sound), "describing the sound track");
    m.soundStream->time_base = m.sound->time_base;

    Check(avio_open(&m.format->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "fflags", "+bitexact", 0);
    // Leaves out details such as the library version, so equal input can give equal files.
    m.format->flags |= AVFMT_FLAG_BITEXACT;
    Check(avformat_write_header(m.format, &options), "writing the header");
    av_dict_free(&options);

    m.frame = av_frame_alloc();
    m.packet = av_packet_alloc();
    // The size is the same on both sides; only the colour format changes.
    m.convert = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                               nullptr, nullptr, nullptr);
    if (!m.convert) throw std::runtime_error("no colour conversion from RGBA");
}

Mp4Writer::~Mp4Writer() = default;

void Mp4Writer::AddPicture(const uint8_t* rgba) {
    Impl& m = *_impl;
    // The encoder may still hold the previous buffer, so that reference is dropped and a new
    // buffer is taken instead of drawing over the old one.
    av_frame_unref(m.frame);
    m.frame->format = AV_PIX_FMT_YUV420P;
    m.frame->width = m.width;
    m.frame->height = m.height;
    Check(av_frame_get_buffer(m.frame, 0), "a picture buffer");
    const uint8_t* src[1] = {rgba};
    // Rows must be tightly packed, four bytes per pixel. The target's row length comes from the
    // frame, because FFmpeg may pad it.
    const int stride[1] = {4 * m.width};
    sws_scale(m.convert, src, stride, 0, m.height, m.frame->data, m.frame->linesize);
    m.frame->pts = m.pictures++;
    Check(avcodec_send_frame(m.picture, m.frame), "encoding a picture");
    m.Drain(m.picture, m.pictureStream);
}

void Mp4Writer::SetSound(std::span<const float> samples) { _impl->samples.assign(samples.begin(), samples.end()); }

void Mp4Writer::Finish() {
    Impl& m = *_impl;
    if (m.finished) return;
    // A null frame tells the encoder that no more input will come, so it releases what it held
    // back. No picture can be added after this.
    Check(avcodec_send_frame(m.picture, nullptr), "flushing the pictures");
    m.Drain(m.picture, m.pictureStream);

    // The encoder takes blocks of a fixed size, and only the last may be shorter. With 1024 per
    // block, 192000 samples make 187 full blocks and one of 512.
    const int block = m.sound->frame_size > 0 ? m.sound->frame_size : 1024;
    for (size_t at = 0; at < m.samples.size(); at += size_t(block)) {
        av_frame_unref(m.frame);
        int n = int(std::min(size_t(block), m.samples.size() - at));
        m.frame->format = AV_SAMPLE_FMT_FLTP;
        m.frame->sample_rate = m.sound->sample_rate;
        m.frame->nb_samples = n;
        Check(av_channel_layout_copy(&m.frame->ch_layout, &m.sound->ch_layout), "the sound layout");
        Check(av_frame_get_buffer(m.frame, 0), "a sound buffer");
        // Planar format has one buffer per channel, so with mono sound the first holds everything.
        auto* out = reinterpret_cast<float*>(m.frame->data[0]);
        for (int i = 0; i < n; ++i) out[i] = m.samples[at + size_t(i)];
        // The time base is one sample, so the position in the stored sound is the timestamp.
        m.frame->pts = int64_t(at);
        Check(avcodec_send_frame(m.sound, m.frame), "encoding the sound");
        m.Drain(m.sound, m.soundStream);
    }
    Check(avcodec_send_frame(m.sound, nullptr), "flushing the sound");
    m.Drain(m.sound, m.soundStream);
    Check(av_write_trailer(m.format), "writing the trailer");
    m.finished = true;
}

}  // namespace bs::video
