// The video decoder module: FFmpeg's reader behind VideoCodec.h. Built as a shared object of its own
// (bandstage-video.so) so that the player starts without mapping FFmpeg's libraries; VideoModule.cpp
// loads it on a worker thread. The browser build has no FFmpeg (VideoFileWeb.cpp stands in there).
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/audio/AudioFormat.h"
#include "engine/video/VideoCodec.h"
#include "engine/video/ffmpeg/FfmpegLog.h"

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
// tcp and tls are listed because FFmpeg opens http and https on top of them; without them a
// network address would be refused at the connection beneath.
constexpr const char* NETWORK_PROTOCOLS = "http,https,tcp,tls";
// Larger pictures are a broken or hostile header rather than a clip this game plays.
constexpr int MAX_SIDE = VideoInfo::MAX_SIDE;
// Packets in a row the decoder may refuse before the clip counts as undecodable.
constexpr int MAX_BAD_PACKETS = 64;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg calls this during blocking reads, and a non-zero result makes it give up. A null flag
// means the caller offers no way to cancel, so the answer is then 0.
int Interrupted(void* flag) {
    auto* cancel = static_cast<const std::atomic<bool>*>(flag);
    return cancel && cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

// The FFmpeg free functions take the address of a pointer and null it, so each deleter hands over
// its own parameter. Holding the objects in unique_ptr lets the early error returns below release
// them.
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

// Opens the container and reads its header only; the tracks' details come from FindStreamInfo. The
// context keeps the raw cancel pointer for later reads too, so the flag must outlive the returned
// container.
Container OpenContainer(const std::string& location, const std::atomic<bool>* cancel, std::string& error) {
    QuietFfmpegLog();
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        error = "out of memory";
        return nullptr;
    }
    // Set before opening, so that a slow connection can already be cancelled during
    // avformat_open_input.
    raw->interrupt_callback.callback = Interrupted;
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(cancel);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", IsNetworkVideo(location) ? NETWORK_PROTOCOLS : LOCAL_PROTOCOLS, 0);
    av_dict_set(&options, "format_whitelist", FORMATS, 0);
    if (IsNetworkVideo(location)) av_dict_set(&options, "rw_timeout", "15000000", 0);  // microseconds
    int r = avformat_open_input(&raw, VideoOpenName(location).c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure alike.
    av_dict_free(&options);
    if (r < 0) {  // avformat_open_input frees the context on failure
        error = AvError(r);
        return nullptr;
    }
    return Container(raw);
}

// Turns a time stamp into seconds: 1536 in a base of 1/12800 is 0.12. A missing stamp counts as 0.
double Seconds(int64_t ts, AVRational base) { return ts == AV_NOPTS_VALUE ? 0 : double(ts) * av_q2d(base); }

// The first picture's time: the zero of the clip's time line.
double Origin(const AVFormatContext* c, int videoStream) {
    const AVStream* s = c->streams[videoStream];
    return s->start_time == AV_NOPTS_VALUE ? 0 : Seconds(s->start_time, s->time_base);
}

// Fills info from what the container knows at the time of the call. It works both straight after
// opening and after FindStreamInfo, which may have filled in values the header lacks. The final
// word is Playable's, which supplies the error.
bool ReadInfo(const AVFormatContext* c, int videoStream, VideoInfo& info, std::string& error) {
    const AVStream* s = c->streams[videoStream];
    info = {};
    info.width = s->codecpar->width;
    info.height = s->codecpar->height;
    // The average rate is preferred because indexes and length are reckoned over the whole clip;
    // r_frame_rate is FFmpeg's own guess and serves only when no average is given.
    AVRational rate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
    info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    info.frameCount = s->nb_frames;
    // Without a stored count it is worked out from the track's duration, or else the container's:
    // 2.5 seconds at 24 pictures a second gives 60. Rounding keeps a product such as 59.9999 from
    // losing a picture.
    if (info.frameCount <= 0 && info.frameRate > 0) {
        double seconds = s->duration != AV_NOPTS_VALUE ? Seconds(s->duration, s->time_base)
                         : c->duration > 0             ? double(c->duration) / AV_TIME_BASE
                                                       : 0;
        info.frameCount = int64_t(std::llround(seconds * info.frameRate));
    }
    // Passing the video track as the related stream makes the same choice as DecodeSound. No
    // decoder is asked for, so this says that a sound track exists, not that it can be decoded.
    info.hasAudio =
        av_find_best_stream(const_cast<AVFormatContext*>(c), AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0) >= 0;
    if (!info.Playable(error)) return false;
    return true;
}

// Returns the track's index, or a negative value with error set. Callers must check the sign
// before indexing streams with it.
int FindVideo(AVFormatContext* c, std::string& error) {
    int s = av_find_best_stream(c, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (s < 0) error = "the file has no video track";
    return s;
}

// The picture size the container's header gives (the MP4 sample description), read before any picture is
// decoded: reading the tracks decodes pictures, and a hostile size would take its memory there.
bool RefuseHugeHeader(const AVFormatContext* c, std::string& error) {
    // Returns false when a picture is too large and true when the caller may go on. It looks at
    // each video track, not just the one FindVideo would pick, because reading the tracks may
    // decode pictures from the others as well.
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
    // The cast comes before the multiplication so that the product is computed in 64 bits.
    av_dict_set_int(options, "max_pixels", int64_t(MAX_SIDE) * MAX_SIDE, 0);
}

// Reads the tracks' parameters (this decodes a few pictures) under the picture size limit.
int FindStreamInfo(AVFormatContext* c) {
    // FFmpeg expects one dictionary per stream known at the call. The vector keeps that count, so
    // the freeing loop stays right even if more streams turn up while reading.
    std::vector<AVDictionary*> options(c->nb_streams, nullptr);
    for (AVDictionary*& o : options) LimitPictureSize(&o);
    int r = avformat_find_stream_info(c, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options) av_dict_free(&o);
    return r;
}

// Shared by the picture and sound tracks. The parameters, thread count and time base must be in
// place before avcodec_open2, and a failure in copying or opening ends in the same error message
// below.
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
        // Lets the decoder interpret packet time stamps, which are counted in the track's own
        // units.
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

// One open file: its container, picture decoder and colour converter.
class FfmpegStream final : public VideoStream {
public:
    bool Open(const std::string& location, const std::atomic<bool>* cancel, VideoInfo& info, std::string& error);
    VideoFile::Next DecodeNext(int64_t convertFrom, PictureTarget& out, int64_t& index, bool& converted,
                               std::string& error) override;
    bool Rewind(std::string& error) override;
    ~FfmpegStream() override { sws_freeContext(_scaler); }

private:
    Container _container;
    Decoder _decoder;
    std::unique_ptr<AVPacket, PacketCloser> _packet{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameCloser> _frame{av_frame_alloc()};
    // A raw pointer because sws_getCachedContext may free the old converter and return another.
    // The destructor frees the last one, and null is allowed there.
    SwsContext* _scaler = nullptr;
    VideoInfo _info;
    int _stream = -1;
    double _origin = 0;
    AVRational _timeBase{1, 1};
    int64_t _lastIndex = -1;
    int64_t _counted = 0;  // pictures without a time stamp are counted instead
    bool _flushing = false;
    // Counts damaged pictures and refused packets together; a good picture sets it back to 0.
    int _badPackets = 0;
};

bool FfmpegStream::Open(const std::string& location, const std::atomic<bool>* cancel, VideoInfo& info,
                        std::string& error) {
    if (!_packet || !_frame) {
        error = "out of memory";
        return false;
    }
    _container = OpenContainer(location, cancel, error);
    // The size check must come before FindStreamInfo, which already decodes pictures.
    if (!_container || !RefuseHugeHeader(_container.get(), error)) return false;
    int r = FindStreamInfo(_container.get());
    if (r < 0) {
        error = "cannot read the tracks: " + AvError(r);
        return false;
    }
    _stream = FindVideo(_container.get(), error);
    if (_stream < 0 || !ReadInfo(_container.get(), _stream, _info, error)) return false;
    const AVStream* s = _container->streams[_stream];
    // Two threads for the pictures; DecodeSound opens its decoder with one.
    _decoder = OpenDecoder(s, 2, error);
    if (!_decoder) return false;
    _origin = Origin(_container.get(), _stream);
    _timeBase = s->time_base;
    // The caller's info is written only once everything has succeeded.
    info = _info;
    return true;
}

// Returns the next picture in order, pulling from the decoder first and feeding it a packet only
// when it asks for more. Pictures before convertFrom are still decoded, since later ones may be
// built from them, but they skip the costly conversion: with convertFrom 10, picture 8 returns
// Picture with its index, converted false and out untouched.
VideoFile::Next FfmpegStream::DecodeNext(int64_t convertFrom, PictureTarget& out, int64_t& index, bool& converted,
                                         std::string& error) {
    converted = false;
    for (;;) {
        int r = avcodec_receive_frame(_decoder.get(), _frame.get());
        if (r == 0) {
            if ((_frame->flags & AV_FRAME_FLAG_CORRUPT) || _frame->decode_error_flags) {
                // A damaged picture is concealed guesswork: skip it, and give up after too many in a row.
                av_frame_unref(_frame.get());
                if (++_badPackets > MAX_BAD_PACKETS) {
                    error = "the pictures are damaged";
                    return VideoFile::Next::Error;
                }
                continue;
            }
            int64_t pts = _frame->best_effort_timestamp;
            // The index comes from the time stamp, so a skipped picture leaves a gap instead of
            // shifting those after it. At 25 pictures a second with origin 0, a stamp of 0.12
            // seconds gives index 3.
            int64_t i = pts == AV_NOPTS_VALUE
                            ? _counted
                            : int64_t(std::llround((Seconds(pts, _timeBase) - _origin) * _info.frameRate));
            ++_counted;
            _badPackets = 0;
            if (i < 0) {  // lead-in before the clip's first picture
                av_frame_unref(_frame.get());
                continue;
            }
            // Keeps indexes strictly rising: after picture 5, another that also works out as 5
            // becomes 6.
            if (i <= _lastIndex) i = _lastIndex + 1;  // repeated time stamps still move forward
            _lastIndex = i;
            index = i;
            if (i >= convertFrom) {
                const AVFrame& f = *_frame;
                // The converter is reused while the input stays the same and replaced if the size
                // or format changes mid-clip. Output is scaled to the size in _info, so the
                // buffer's dimensions stay constant.
                _scaler = sws_getCachedContext(_scaler, f.width, f.height, AVPixelFormat(f.format), _info.width,
                                               _info.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!_scaler) {
                    av_frame_unref(_frame.get());
                    error = "cannot convert the pictures' colour format";
                    return VideoFile::Next::Error;
                }
                size_t stride = 0;
                // RGBA is packed into a single plane, so the other entries stay null. Room must be
                // called before strides is filled, since it supplies the stride.
                uint8_t* planes[4] = {out.Room(_info.width, _info.height, stride), nullptr, nullptr, nullptr};
                int strides[4] = {int(stride), 0, 0, 0};
                sws_scale(_scaler, f.data, f.linesize, 0, f.height, planes, strides);
                converted = true;
            }
            av_frame_unref(_frame.get());
            return VideoFile::Next::Picture;
        }
        if (r == AVERROR_EOF) return VideoFile::Next::End;
        if (r != AVERROR(EAGAIN)) {
            error = "cannot decode the pictures: " + AvError(r);
            return VideoFile::Next::Error;
        }
        // The end was already announced to the decoder, so a request for more input means nothing
        // is left.
        if (_flushing) return VideoFile::Next::End;
        r = av_read_frame(_container.get(), _packet.get());
        if (r == AVERROR_EOF) {
            // A null packet tells the decoder that the input is over, which makes it release the
            // pictures it held back for reordering. The loop then collects them until it reports
            // the end.
            avcodec_send_packet(_decoder.get(), nullptr);
            _flushing = true;
            continue;
        }
        if (r < 0) {
            error = "cannot read the file: " + AvError(r);
            return VideoFile::Next::Error;
        }
        // Packets of other tracks, such as sound, are dropped here; DecodeSound reads the file
        // through a container of its own.
        if (_packet->stream_index != _stream) {
            av_packet_unref(_packet.get());
            continue;
        }
        r = avcodec_send_packet(_decoder.get(), _packet.get());
        av_packet_unref(_packet.get());
        // A refused packet is dropped and decoding goes on; the 65th failure without a good
        // picture between ends the clip.
        if (r < 0 && r != AVERROR(EAGAIN) && ++_badPackets > MAX_BAD_PACKETS) {
            error = "cannot decode the pictures: " + AvError(r);
            return VideoFile::Next::Error;
        }
    }
}

// Seeks to a key picture at or before the start; anything before the origin is then skipped by
// DecodeNext as lead-in.
bool FfmpegStream::Rewind(std::string& error) {
    const AVStream* s = _container->streams[_stream];
    int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    int r = av_seek_frame(_container.get(), _stream, start, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
        error = "cannot go back to the start: " + AvError(r);
        return false;
    }
    // A decoder that has reached its end takes no packets until flushed, and old reference
    // pictures must not leak into the new pass.
    avcodec_flush_buffers(_decoder.get());
    // Without this reset the first picture of the new pass would be numbered after the last one of
    // the old.
    _lastIndex = -1;
    _counted = 0;
    _flushing = false;
    _badPackets = 0;
    return true;
}

// Holds no data: the methods open their own container, so one shared instance serves all callers.
class FfmpegCodec final : public VideoCodec {
public:
    bool ProbeHeader(const std::string& location, VideoInfo& info, std::string& error) const override;
    bool Inspect(const std::string& path, VideoInfo& info, std::string& error) const override;
    std::unique_ptr<VideoStream> Open(const std::string& location, const std::atomic<bool>* cancel, VideoInfo& info,
                                      std::string& error) const override;
    bool DecodeSound(const std::string& location, int64_t frames, const std::atomic<bool>* cancel, float* out,
                     std::string& error) const override;
};

// Skips FindStreamInfo, so no picture is decoded and the answer rests on the header alone. There
// is no cancel flag, so the caller waits until it is done.
bool FfmpegCodec::ProbeHeader(const std::string& location, VideoInfo& info, std::string& error) const {
    Container c = OpenContainer(location, nullptr, error);
    if (!c || !RefuseHugeHeader(c.get(), error)) return false;
    int s = FindVideo(c.get(), error);
    return s >= 0 && ReadInfo(c.get(), s, info, error);
}

// Checks a local file without decoding it. The stat tests come first because they give plainer
// reasons than FFmpeg would, and the size is needed for the index check.
bool FfmpegCodec::Inspect(const std::string& path, VideoInfo& info, std::string& error) const {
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
        // Only the chosen picture track must have an index; other tracks may lack one.
        if (int(i) == s && entries <= 0) {
            error = "the file indexes no pictures";
            return false;
        }
        for (int e = 0; e < entries; ++e) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, e);
            // In a file of 1000 bytes, an entry at 900 with size 150 reaches 1050 and is reported;
            // one ending exactly at 1000 passes.
            if (entry && entry->pos + entry->size > st.st_size) {
                error = "the file is cut short: " + std::to_string(st.st_size) + " bytes, its index reaches " +
                        std::to_string(entry->pos + entry->size);
                return false;
            }
        }
    }
    return true;
}

std::unique_ptr<VideoStream> FfmpegCodec::Open(const std::string& location, const std::atomic<bool>* cancel,
                                               VideoInfo& info, std::string& error) const {
    auto stream = std::make_unique<FfmpegStream>();
    if (!stream->Open(location, cancel, info, error)) return nullptr;
    return stream;
}

// Writes interleaved floats at the mixer's rate into out, which must hold frames * MIXER_CHANNELS
// values. Places the sound does not reach are left untouched, so the caller fills the buffer with
// silence first. A file without a sound track returns true and writes nothing.
bool FfmpegCodec::DecodeSound(const std::string& location, int64_t frames, const std::atomic<bool>* cancel, float* out,
                              std::string& error) const {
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
    // Must have as many channels as MIXER_CHANNELS, which the copying below uses as its step.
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
    // Sound is placed relative to the first picture, not to its own start, which keeps the two in
    // step.
    const double origin = Origin(c.get(), video);
    int64_t cursor = -1;  // output frame the next samples land on; set by the first time stamp
    std::vector<float> chunk;
    int bad = 0;

    // Converts one block and copies it at the cursor. Sound that starts half a second after the
    // first picture lands at MIXER_RATE / 2; sound from before it gives a negative cursor, and
    // those samples are dropped. Once the cursor is at 0 or above, it advances by the samples
    // produced and later stamps are not read.
    auto place = [&](const uint8_t** input, int inputFrames, int64_t pts) {
        if (cursor < 0)
            cursor =
                pts == AV_NOPTS_VALUE ? 0 : int64_t(std::llround((Seconds(pts, s->time_base) - origin) * MIXER_RATE));
        // An upper bound that includes samples the converter still holds; swr_convert then returns
        // how many it really wrote.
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
    // Takes out all the decoder has ready. Both "needs more input" and "finished" count as
    // success, so it serves after each packet and again at the end.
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
        // The interrupt callback only acts while FFmpeg is reading, so the flag is checked here
        // too, between packets.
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
        // The buffer is full, so the rest of the track need not be read. r is not negative after
        // this break, which the error check below relies on.
        if (cursor >= frames) break;
    }
    if (r < 0 && r != AVERROR_EOF) {
        error = "cannot read the sound track: " + AvError(r);
        return false;
    }
    // The order matters: first the decoder gives up its delayed samples, then the converter is
    // emptied with a null input.
    avcodec_send_packet(d.get(), nullptr);
    if (!drain()) return false;
    if (cursor >= 0) place(nullptr, 0, AV_NOPTS_VALUE);  // what the converter still holds
    return true;
}

}  // namespace
}  // namespace bs

// Hidden everywhere else, so the module's own symbols never stand in for the player's.
extern "C" __attribute__((visibility("default"))) const bs::VideoCodec* BandstageVideoCodec(int abi) {
    // Built on the first call and owned by the module, so callers must not delete it.
    static const bs::FfmpegCodec codec;
    // A player built against a different interface number gets null instead of an object whose
    // layout it would misread.
    return abi == bs::VIDEO_CODEC_ABI ? &codec : nullptr;
}
