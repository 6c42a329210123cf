// The MP4 writer: linked into the build's clip generator and the tests, never into the player.
#include "engine/video/ffmpeg/VideoWriter.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/render/Bitmap.h"
#include "engine/video/ffmpeg/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace bs {
namespace {

// Encodes RGBA pictures and float sound into an MP4 through FFmpeg, under a temporary ".part"
// name. Open builds the container, encoders and reusable frames, and keeps them only once the
// header is written. AddFrame converts a picture to YUV and AddSound queues samples until an
// encoder frame is full; both then pass through Drain, which moves finished packets into the
// container. Finish flushes both encoders, writes the index and renames the file.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg reports failure as a negative number, so zero and positive results both pass. The error
// text is touched only on failure.
bool Check(int r, const char* what, std::string& error) {
    if (r >= 0) return true;
    error = std::string(what) + ": " + AvError(r);
    return false;
}

}  // namespace

// Owns the FFmpeg objects through raw pointers that start as null, so an Open that gives up
// halfway can be cleaned up by the destructor. The two streams belong to the container and are not
// freed separately.
struct VideoWriter::Impl {
    std::string path, partPath;
    VideoWriterOptions options;
    AVFormatContext* container = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    // Both counters double as the next time stamp: pictures in ticks of 1/frameRate, samples in
    // ticks of 1/MIXER_RATE, one per left and right pair. At 30 pictures per second, picture 45 is
    // shown at 1.5 s.
    int64_t pictures = 0;
    int64_t samples = 0;
    std::vector<float> pending;  // interleaved sound not yet a whole encoder frame
    bool headerWritten = false;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (container) {
            // Freeing the container does not close its output file, so that comes first. After
            // Finish the pointer is already null.
            if (container->pb) avio_closep(&container->pb);
            avformat_free_context(container);
        }
    }

    // Takes packets until the encoder wants more input (EAGAIN) or has been flushed to its end
    // (EOF); both count as success. An encoder may hold input back, so one call can yield no
    // packet and a later one several.
    bool Drain(AVCodecContext* codec, AVStream* stream, std::string& error) {
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (!Check(r, "encoding", error)) return false;
            // The muxer may choose its own stream time base when the header is written, so encoder
            // ticks must be converted. With a stream tick of 1/15360, picture 3 at 30 per second
            // becomes 1536.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, which is why one packet
            // serves both encoders.
            if (!Check(av_interleaved_write_frame(container, packet), "writing", error)) return false;
        }
    }

    // Moves the oldest samples from the queue into one encoder frame. The queue must hold at least
    // two floats for each of the frames asked for, and the count must not exceed the size the
    // buffer was allocated with in Open.
    bool EncodeSound(int frames, std::string& error) {
        // The encoder may still hold a reference to the buffer of the previous call; this gives
        // the frame a fresh one in that case.
        if (!Check(av_frame_make_writable(sound), "sound frame", error)) return false;
        sound->nb_samples = frames;
        auto* left = reinterpret_cast<float*>(sound->data[0]);
        auto* right = reinterpret_cast<float*>(sound->data[1]);
        // The encoder takes planar sound, so L0 R0 L1 R1 is split into L0 L1 and R0 R1.
        for (int i = 0; i < frames; ++i) {
            left[i] = pending[size_t(i) * 2];
            right[i] = pending[size_t(i) * 2 + 1];
        }
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(frames) * 2);
        sound->pts = samples;
        samples += frames;
        return Check(avcodec_send_frame(audio, sound), "encoding sound", error) && Drain(audio, audioStream, error);
    }
};

VideoWriter::VideoWriter() = default;
// A writer destroyed before Finish leaves no partial file behind.
VideoWriter::~VideoWriter() {
    if (!_impl) return;
    // Copied because the reset below destroys the object that holds the path.
    const std::string part = _impl->partPath;
    _impl.reset();  // closes the file
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
}

// Works on a local Impl and hands it over as the last step, so a failed Open frees what it had
// made and leaves the writer's state as it was.
bool VideoWriter::Open(const std::string& path, const VideoWriterOptions& options, std::string& error) {
    QuietFfmpegLog();
    auto m = std::make_unique<Impl>();
    m->path = path;
    m->partPath = path + ".part";
    m->options = options;
    // YUV 4:2:0 stores colour at half the width and height, 640 x 360 for a 1280 x 720 picture,
    // hence the even sizes.
    if (options.width <= 0 || options.height <= 0 || options.width % 2 || options.height % 2 ||
        options.frameRate <= 0) {
        error = "the picture size must be even and positive, the frame rate positive";
        return false;
    }
    // The format is named outright because it cannot be guessed from a path ending in ".part".
    if (!Check(avformat_alloc_output_context2(&m->container, nullptr, "mp4", m->partPath.c_str()), "container", error))
        return false;
    m->container->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) {
        error = "no H.264 encoder";
        return false;
    }
    m->video = avcodec_alloc_context3(h264);
    m->video->width = options.width;
    m->video->height = options.height;
    m->video->pix_fmt = AV_PIX_FMT_YUV420P;
    m->video->time_base = {1, options.frameRate};
    m->video->framerate = {options.frameRate, 1};
    // At most one second between key frames.
    m->video->gop_size = options.frameRate;
    m->video->thread_count = 1;
    m->video->flags |= AV_CODEC_FLAG_BITEXACT;
    // The container wants the codec headers once in its own header, not in the stream. The flag
    // has to be set before the encoder is opened.
    if (m->container->oformat->flags & AVFMT_GLOBALHEADER) m->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(m->video->priv_data, "preset", "veryfast", 0);
    av_opt_set(m->video->priv_data, "crf", std::to_string(options.quality).c_str(), 0);
    if (!Check(avcodec_open2(m->video, h264, nullptr), "opening the H.264 encoder", error)) return false;
    m->videoStream = avformat_new_stream(m->container, nullptr);
    m->videoStream->time_base = m->video->time_base;
    m->videoStream->avg_frame_rate = m->video->framerate;
    // Copied after the encoder is opened, since opening fills in the codec headers the track
    // needs.
    if (!Check(avcodec_parameters_from_context(m->videoStream->codecpar, m->video), "video track", error)) return false;

    if (options.withSound) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) {
            error = "no AAC encoder";
            return false;
        }
        m->audio = avcodec_alloc_context3(aac);
        m->audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m->audio->sample_rate = MIXER_RATE;
        m->audio->bit_rate = 160000;
        m->audio->time_base = {1, MIXER_RATE};
        m->audio->flags |= AV_CODEC_FLAG_BITEXACT;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&m->audio->ch_layout, &stereo);
        if (m->container->oformat->flags & AVFMT_GLOBALHEADER) m->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (!Check(avcodec_open2(m->audio, aac, nullptr), "opening the AAC encoder", error)) return false;
        m->audioStream = avformat_new_stream(m->container, nullptr);
        m->audioStream->time_base = m->audio->time_base;
        if (!Check(avcodec_parameters_from_context(m->audioStream->codecpar, m->audio), "sound track", error))
            return false;
        m->sound = av_frame_alloc();
        m->sound->format = m->audio->sample_fmt;
        m->sound->sample_rate = MIXER_RATE;
        // The encoder sets its frame size when opened, so this buffer cannot be allocated earlier.
        m->sound->nb_samples = m->audio->frame_size;
        av_channel_layout_copy(&m->sound->ch_layout, &stereo);
        if (!Check(av_frame_get_buffer(m->sound, 0), "sound frame", error)) return false;
    }

    m->picture = av_frame_alloc();
    m->picture->format = AV_PIX_FMT_YUV420P;
    m->picture->width = options.width;
    m->picture->height = options.height;
    if (!Check(av_frame_get_buffer(m->picture, 0), "picture frame", error)) return false;
    m->packet = av_packet_alloc();
    // Source and target sizes are equal: only the pixel format changes.
    m->scaler = sws_getContext(options.width, options.height, AV_PIX_FMT_RGBA, options.width, options.height,
                               AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m->scaler) {
        error = "cannot convert pictures to YUV";
        return false;
    }
    // The file is created only now, so refused options or a missing encoder leave nothing on disk.
    if (!Check(avio_open(&m->container->pb, m->partPath.c_str(), AVIO_FLAG_WRITE), m->partPath.c_str(), error))
        return false;
    AVDictionary* muxOptions = nullptr;
    av_dict_set(&muxOptions, "fflags", "+bitexact", 0);
    int r = avformat_write_header(m->container, &muxOptions);
    av_dict_free(&muxOptions);
    if (!Check(r, "writing the header", error)) return false;
    m->headerWritten = true;
    _impl = std::move(m);
    return true;
}

bool VideoWriter::AddFrame(const Bitmap& picture, std::string& error) {
    if (!_impl) {
        error = "the writer is not open";
        return false;
    }
    Impl& m = *_impl;
    if (picture.Width() != m.options.width || picture.Height() != m.options.height) {
        error = "the picture is not " + std::to_string(m.options.width) + " x " + std::to_string(m.options.height);
        return false;
    }
    // The encoder may still refer to the last picture's buffer, which must not be overwritten.
    if (!Check(av_frame_make_writable(m.picture), "picture frame", error)) return false;
    const uint8_t* src[4] = {picture.Data(), nullptr, nullptr, nullptr};
    int srcStride[4] = {int(picture.Stride()), 0, 0, 0};
    sws_scale(m.scaler, src, srcStride, 0, picture.Height(), m.picture->data, m.picture->linesize);
    m.picture->pts = m.pictures++;
    return Check(avcodec_send_frame(m.video, m.picture), "encoding a picture", error) &&
           m.Drain(m.video, m.videoStream, error);
}

bool VideoWriter::AddSound(std::span<const float> stereo, std::string& error) {
    if (!_impl || !_impl->audio) {
        error = "the writer has no sound track";
        return false;
    }
    Impl& m = *_impl;
    m.pending.insert(m.pending.end(), stereo.begin(), stereo.end());
    const int frame = m.audio->frame_size;
    // With a frame size of 1024, a first piece of 3000 floats encodes 2048 and leaves 952 queued
    // for the next call or Finish.
    while (m.pending.size() >= size_t(frame) * 2)
        if (!m.EncodeSound(frame, error)) return false;
    return true;
}

// Ends the writer whether or not it succeeds: later calls report that it is not open. After the
// first failure the remaining encoding steps are skipped, but the file is still closed and
// removed.
bool VideoWriter::Finish(std::string& error) {
    if (!_impl) {
        error = "the writer is not open";
        return false;
    }
    Impl& m = *_impl;
    // A null frame tells the encoder that no more input follows, so Drain then gets the pictures
    // it held back.
    bool ok = Check(avcodec_send_frame(m.video, nullptr), "finishing the pictures", error) &&
              m.Drain(m.video, m.videoStream, error);
    if (ok && m.audio) {
        // The last sound frame may be shorter than the encoder's frame size, so the tail needs no
        // padding here.
        if (!m.pending.empty()) ok = m.EncodeSound(int(m.pending.size() / 2), error);
        ok = ok && Check(avcodec_send_frame(m.audio, nullptr), "finishing the sound", error) &&
             m.Drain(m.audio, m.audioStream, error);
    }
    ok = ok && Check(av_write_trailer(m.container), "writing the index", error);
    // Closed before the rename, so that buffered bytes are written out under the temporary name
    // first.
    avio_closep(&m.container->pb);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(m.partPath, m.path, ec);
        if (ec) {
            error = "cannot rename " + m.partPath + ": " + ec.message();
            ok = false;
        }
    }
    if (!ok) std::filesystem::remove(m.partPath, ec);
    m.partPath.clear();
    _impl.reset();
    return ok;
}

}  // namespace bs
