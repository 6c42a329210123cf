// FFmpeg's reader and writer; the browser build has no FFmpeg (VideoFileWeb.cpp stands in there).
#ifndef __EMSCRIPTEN__
#include "engine/video/VideoFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/audio/AudioFormat.h"
#include "engine/render/Bitmap.h"
#include "engine/video/FfmpegLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace bs {
namespace {

// Only MP4-family containers: a playlist or concatenation format in a downloaded file could point the
// reader at other files or addresses.
constexpr const char* FORMATS = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* LOCAL_PROTOCOLS = "file";
constexpr const char* NETWORK_PROTOCOLS = "http,https,tcp,tls";
// Larger pictures are a broken or hostile header rather than a clip this game plays.
constexpr int MAX_SIDE = 4096;
constexpr double MAX_FRAME_RATE = 240;
// Packets in a row the decoder may refuse before the clip counts as undecodable.
constexpr int MAX_BAD_PACKETS = 64;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool IsNetwork(const std::string& location) {
    return StartsWith(location, "http://") || StartsWith(location, "https://");
}

int Interrupted(void* flag) {
    auto* cancel = static_cast<const std::atomic<bool>*>(flag);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

struct ContainerCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
using Container = std::unique_ptr<AVFormatContext, ContainerCloser>;
struct DecoderCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
using Decoder = std::unique_ptr<AVCodecContext, DecoderCloser>;
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

Container OpenContainer(const std::string& location, const std::atomic<bool>* cancel, std::string& error) {
    QuietFfmpegLog();
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        error = "out of memory";
        return nullptr;
    }
    raw->interrupt_callback.callback = Interrupted;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", IsNetwork(location) ? NETWORK_PROTOCOLS : LOCAL_PROTOCOLS, 0);
    av_dict_set(&options, "format_whitelist", FORMATS, 0);
    if (IsNetwork(location)) av_dict_set(&options, "rw_timeout", "15000000", 0);  // microseconds
    int r = avformat_open_input(&raw, VideoFile::OpenName(location).c_str(), nullptr, &options);
    av_dict_free(&options);
    if (r < 0) {  // avformat_open_input frees the context on failure
        error = AvError(r);
        return nullptr;
    }
    return Container(raw);
}

double Seconds(int64_t ts, AVRational base) { return ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(base); }

// The first picture's time: the zero of the clip's time line.
double Origin(const AVFormatContext* c, int videoStream) {
    const AVStream* s = c->streams[videoStream];
    return s->start_time == AV_NOPTS_VALUE ? 0 : Seconds(s->start_time, s->time_base);
}

bool ReadInfo(const AVFormatContext* c, int videoStream, VideoInfo& info, std::string& error) {
    const AVStream* s = c->streams[videoStream];
    info = {};
    info.width = s->codecpar->width;
    info.height = s->codecpar->height;
    AVRational rate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    info.frameCount = s->nb_frames;
    if (info.frameCount <= 0 && info.frameRate > 0) {
        double seconds = s->duration != AV_NOPTS_VALUE ? Seconds(s->duration, s->time_base)
                         : c->duration > 0             ? double(c->duration) / AV_TIME_BASE
                                                       : 0;
        info.frameCount = int64_t(std::llround(seconds * info.frameRate));
    }
    info.hasAudio =
        av_find_best_stream(const_cast<AVFormatContext*>(c), AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0) >= 0;
    if (info.width <= 0 || info.height <= 0) {
        error = "the file gives no picture size";
        return false;
    }
    if (info.width > MAX_SIDE || info.height > MAX_SIDE) {
        error = "the picture is " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                ", larger than " + std::to_string(MAX_SIDE) + " on a side";
        return false;
    }
    if (!(info.frameRate > 0 && info.frameRate <= MAX_FRAME_RATE)) {
        error = "the file gives no usable frame rate";
        return false;
    }
    if (info.frameCount <= 0) {
        error = "the file holds no pictures";
        return false;
    }
    return true;
}

int FindVideo(AVFormatContext* c, std::string& error) {
    int s = av_find_best_stream(c, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s < 0) error = "the file has no video track";
    return s;
}

// The picture size the container's header gives (the MP4 sample description), read before any picture is
// decoded: reading the tracks decodes pictures, and a hostile size would take its memory there.
bool RefuseHugeHeader(const AVFormatContext* c, std::string& error) {
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        const AVCodecParameters* p = c->streams[i]->codecpar;
        if (p->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        if (p->width > MAX_SIDE || p->height > MAX_SIDE) {
            error = "the picture is " + std::to_string(p->width) + " x " + std::to_string(p->height) +
                    ", larger than " + std::to_string(MAX_SIDE) + " on a side";
            return false;
        }
    }
    return true;
}

// A picture larger than the header's limit (a track whose coded size disagrees with its header) is
// refused by the decoder itself, before its memory is taken.
void LimitPictureSize(AVDictionary** options) {
    av_dict_set_int(options, "max_pixels", int64_t(MAX_SIDE) * MAX_SIDE, 0);
}

// Reads the tracks' parameters (this decodes a few pictures) under the picture size limit.
int FindStreamInfo(AVFormatContext* c) {
    std::vector<AVDictionary*> options(c->nb_streams, nullptr);
    for (AVDictionary*& o : options) LimitPictureSize(&o);
    int r = avformat_find_stream_info(c, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    return r;
}

Decoder OpenDecoder(const AVStream* s, int threads, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec) {
        error = std::string("no decoder for the ") + avcodec_get_name(s->codecpar->codec_id) + " track";
        return nullptr;
    }
    Decoder d(avcodec_alloc_context3(codec));
    if (!d) {
        error = "out of memory";
        return nullptr;
    }
    int r = avcodec_parameters_to_context(d.get(), s->codecpar);
    if (r >= 0) {
        d->thread_count = threads;
        d->pkt_timebase = s->time_base;
        AVDictionary* options = nullptr;
        LimitPictureSize(&options);
        r = avcodec_open2(d.get(), codec, &options);
        av_dict_free(&options);
    }
    if (r < 0) {
        error = std::string("cannot open the ") + codec->name + " decoder: " + AvError(r);
        return nullptr;
    }
    return d;
}

}  // namespace

struct VideoFile::Impl {
    Container container;
    Decoder decoder;
    std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameCloser> frame{av_frame_alloc()};
    SwsContext* scaler = nullptr;
    int stream = -1;
    double origin = 0;
    AVRational timeBase{1, 1};
    int64_t lastIndex = -1;
    int64_t counted = 0;  // pictures without a time stamp are counted instead
    bool flushing = false;
    int badPackets = 0;

    ~Impl() { sws_freeContext(scaler); }
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

std::string VideoFile::OpenName(const std::string& location) {
    if (IsNetwork(location)) return location;
    std::string_view path = location;
    if (StartsWith(path, "file://")) path.remove_prefix(7);
    return "file:" + std::string(path);
}

bool VideoFile::ProbeHeader(const std::string& location, VideoInfo& info, std::string& error) {
    Container c = OpenContainer(location, nullptr, error);
    if (!c || !RefuseHugeHeader(c.get(), error)) return false;
    int s = FindVideo(c.get(), error);
    return s >= 0 && ReadInfo(c.get(), s, info, error);
}

bool VideoFile::Inspect(const std::string& path, VideoInfo& info, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        return false;
    }
    if (st.st_size == 0) {
        error = "the file is empty";
        return false;
    }
    Container c = OpenContainer(path, nullptr, error);
    if (!c || !RefuseHugeHeader(c.get(), error)) return false;
    int s = FindVideo(c.get(), error);
    if (s < 0 || !ReadInfo(c.get(), s, info, error)) return false;
    // The index names where every picture and sound packet lies: a file cut short lacks some of them.
    for (unsigned i = 0; i < c->nb_streams; ++i) {
        AVStream* stream = c->streams[i];
        const int entries = avformat_index_get_entries_count(stream);
        if (int(i) == s && entries <= 0) {
            error = "the file indexes no pictures";
            return false;
        }
        for (int e = 0; e < entries; ++e) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, e);
            if (entry && entry->pos + entry->size > st.st_size) {
                error = "the file is cut short: " + std::to_string(st.st_size) + " bytes, its index reaches " +
                        std::to_string(entry->pos + entry->size);
                return false;
            }
        }
    }
    return true;
}

bool VideoFile::Open(const std::string& location, const std::atomic<bool>* cancel, std::string& error) {
    NoteThread();
    auto impl = std::make_unique<Impl>();
    if (!impl->packet || !impl->frame) {
        error = "out of memory";
        return false;
    }
    impl->container = OpenContainer(location, cancel, error);
    if (!impl->container || !RefuseHugeHeader(impl->container.get(), error)) return false;
    int r = FindStreamInfo(impl->container.get());
    if (r < 0) {
        error = "cannot read the tracks: " + AvError(r);
        return false;
    }
    impl->stream = FindVideo(impl->container.get(), error);
    if (impl->stream < 0 || !ReadInfo(impl->container.get(), impl->stream, _info, error)) return false;
    const AVStream* s = impl->container->streams[impl->stream];
    impl->decoder = OpenDecoder(s, 2, error);
    if (!impl->decoder) return false;
    impl->origin = Origin(impl->container.get(), impl->stream);
    impl->timeBase = s->time_base;
    _impl = std::move(impl);
    return true;
}

void VideoFile::NoteThread() {
    const std::thread::id self = std::this_thread::get_id();
    for (const std::thread::id& t : _threads)
        if (t == self) return;
    _threads.push_back(self);
}

VideoFile::Next VideoFile::DecodeNext(int64_t convertFrom, Bitmap& out, int64_t& index, bool& converted,
                                      std::string& error) {
    NoteThread();
    converted = false;
    if (!_impl) {
        error = "the file is not open";
        return Next::Error;
    }
    Impl& m = *_impl;
    for (;;) {
        int r = avcodec_receive_frame(m.decoder.get(), m.frame.get());
        if (r == 0) {
            if ((m.frame->flags & AV_FRAME_FLAG_CORRUPT) || m.frame->decode_error_flags) {
                // A damaged picture is concealed guesswork: skip it, and give up after too many in a row.
                av_frame_unref(m.frame.get());
                if (++m.badPackets > MAX_BAD_PACKETS) {
                    error = "the pictures are damaged";
                    return Next::Error;
                }
                continue;
            }
            int64_t pts = m.frame->best_effort_timestamp;
            int64_t i = pts == AV_NOPTS_VALUE
                            ? m.counted
                            : int64_t(std::llround((Seconds(pts, m.timeBase) - m.origin) * _info.frameRate));
            ++m.counted;
            m.badPackets = 0;
            if (i < 0) {  // lead-in before the clip's first picture
                av_frame_unref(m.frame.get());
                continue;
            }
            if (i <= m.lastIndex) i = m.lastIndex + 1;  // repeated time stamps still move forward
            m.lastIndex = i;
            index = i;
            if (i >= convertFrom) {
                const AVFrame& f = *m.frame;
                m.scaler = sws_getCachedContext(m.scaler, f.width, f.height, AVPixelFormat(f.format), _info.width,
                                                _info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!m.scaler) {
                    av_frame_unref(m.frame.get());
                    error = "cannot convert the pictures' colour format";
                    return Next::Error;
                }
                out.Resize(_info.width, _info.height);
                uint8_t* planes[4] = {out.Data(), nullptr, nullptr, nullptr};
                int strides[4] = {int(out.Stride()), 0, 0, 0};
                sws_scale(m.scaler, f.data, f.linesize, 0, f.height, planes, strides);
                converted = true;
            }
            av_frame_unref(m.frame.get());
            return Next::Picture;
        }
        if (r == AVERROR_EOF) return Next::End;
        if (r != AVERROR(EAGAIN)) {
            error = "cannot decode the pictures: " + AvError(r);
            return Next::Error;
        }
        if (m.flushing) return Next::End;
        r = av_read_frame(m.container.get(), m.packet.get());
        if (r == AVERROR_EOF) {
            avcodec_send_packet(m.decoder.get(), nullptr);
            m.flushing = true;
            continue;
        }
        if (r < 0) {
            error = "cannot read the file: " + AvError(r);
            return Next::Error;
        }
        if (m.packet->stream_index != m.stream) {
            av_packet_unref(m.packet.get());
            continue;
        }
        r = avcodec_send_packet(m.decoder.get(), m.packet.get());
        av_packet_unref(m.packet.get());
        if (r < 0 && r != AVERROR(EAGAIN) && ++m.badPackets > MAX_BAD_PACKETS) {
            error = "cannot decode the pictures: " + AvError(r);
            return Next::Error;
        }
    }
}

bool VideoFile::Rewind(std::string& error) {
    NoteThread();
    if (!_impl) {
        error = "the file is not open";
        return false;
    }
    Impl& m = *_impl;
    const AVStream* s = m.container->streams[m.stream];
    int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    int r = av_seek_frame(m.container.get(), m.stream, start, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        error = "cannot go back to the start: " + AvError(r);
        return false;
    }
    avcodec_flush_buffers(m.decoder.get());
    m.lastIndex = -1;
    m.counted = 0;
    m.flushing = false;
    m.badPackets = 0;
    return true;
}

bool VideoFile::DecodeSound(const std::string& location, int64_t frames, const std::atomic<bool>* cancel,
                            std::vector<float>& out, std::string& error) {
    out.assign(size_t(std::max<int64_t>(frames, 0)) * MIXER_CHANNELS, 0.0f);
    Container c = OpenContainer(location, cancel, error);
    if (!c || !RefuseHugeHeader(c.get(), error)) return false;
    int r = FindStreamInfo(c.get());
    if (r < 0) {
        error = "cannot read the tracks: " + AvError(r);
        return false;
    }
    int video = FindVideo(c.get(), error);
    if (video < 0) return false;
    int audio = av_find_best_stream(c.get(), AVMEDIA_TYPE_AUDIO, -1, video, nullptr, 0);
    if (audio < 0) return true;
    const AVStream* s = c->streams[audio];
    Decoder d = OpenDecoder(s, 1, error);
    if (!d) return false;
    if (d->sample_rate <= 0 || d->ch_layout.nb_channels <= 0) {
        error = "the sound track gives no sample rate or channels";
        return false;
    }
    SwrContext* swr = nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    r = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, MIXER_RATE, &d->ch_layout, d->sample_fmt, d->sample_rate,
                            0, nullptr);
    if (r < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        error = "cannot convert the sound track";
        return false;
    }
    std::unique_ptr<SwrContext, void (*)(SwrContext*)> resampler(swr, [](SwrContext* p) { swr_free(&p); });
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    const double origin = Origin(c.get(), video);
    int64_t cursor = -1;  // output frame the next samples land on; set by the first time stamp
    std::vector<float> chunk;
    int bad = 0;

    auto place = [&](const uint8_t** input, int inputFrames, int64_t pts) {
        if (cursor < 0)
            cursor =
                pts == AV_NOPTS_VALUE ? 0 : int64_t(std::llround((Seconds(pts, s->time_base) - origin) * MIXER_RATE));
        int capacity = swr_get_out_samples(resampler.get(), inputFrames);
        if (capacity <= 0) return;
        chunk.resize(size_t(capacity) * MIXER_CHANNELS);
        uint8_t* dst = reinterpret_cast<uint8_t*>(chunk.data());
        int n = swr_convert(resampler.get(), &dst, capacity, input, inputFrames);
        for (int i = 0; i < n; ++i, ++cursor)
            if (cursor >= 0 && cursor < frames)
                for (int ch = 0; ch < MIXER_CHANNELS; ++ch)
                    out[size_t(cursor) * MIXER_CHANNELS + size_t(ch)] = chunk[size_t(i) * MIXER_CHANNELS + size_t(ch)];
    };
    auto drain = [&]() -> bool {
        for (;;) {
            int rr = avcodec_receive_frame(d.get(), frame.get());
            if (rr == AVERROR(EAGAIN) || rr == AVERROR_EOF) return true;
            if (rr < 0) {
                error = "cannot decode the sound track: " + AvError(rr);
                return false;
            }
            place(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, frame->best_effort_timestamp);
            av_frame_unref(frame.get());
        }
    };
    while ((r = av_read_frame(c.get(), packet.get())) >= 0) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            av_packet_unref(packet.get());
            error = "cancelled";
            return false;
        }
        if (packet->stream_index == audio) {
            int sent = avcodec_send_packet(d.get(), packet.get());
            if (sent < 0 && ++bad > MAX_BAD_PACKETS) {
                av_packet_unref(packet.get());
                error = "cannot decode the sound track: " + AvError(sent);
                return false;
            }
            if (sent >= 0) bad = 0;
        }
        av_packet_unref(packet.get());
        if (!drain()) return false;
        if (cursor >= frames) break;
    }
    if (r < 0 && r != AVERROR_EOF) {
        error = "cannot read the sound track: " + AvError(r);
        return false;
    }
    avcodec_send_packet(d.get(), nullptr);
    if (!drain()) return false;
    if (cursor >= 0) place(nullptr, 0, AV_NOPTS_VALUE);  // what the converter still holds
    return true;
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
