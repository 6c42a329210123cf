// The desktop's VideoFile: every call goes to the decoder module (VideoModule.h), loaded when video is
// first wanted; the browser build has VideoFileWeb.cpp instead.
#ifndef __EMSCRIPTEN__
#include "engine/video/VideoFile.h"

#include <algorithm>

#include "engine/audio/AudioFormat.h"
#include "engine/render/Bitmap.h"
#include "engine/video/VideoCodec.h"
#include "engine/video/VideoModule.h"

namespace bs {
namespace {

// `worker`: the caller may wait for a deferred loading (the decoder's thread), not only for a running one.
const VideoCodec* CodecOr(std::string& error, bool worker = false) {
    // AwaitCodec first gives a deferred loading up to three seconds to be released, while Codec
    // loads on the calling thread at once if nothing has started. Both block while a load is
    // running.
    const VideoCodec* codec = worker ? VideoModule::AwaitCodec() : VideoModule::Codec();
    // IsNoDecoder compares the whole text, so the reason must stay exactly NO_DECODER, with
    // nothing added.
    if (!codec) error = VideoModule::NO_DECODER;
    return codec;
}

// Lets the codec write its pixels straight into the caller's bitmap while knowing only
// PictureTarget. It holds a reference, so it must not outlive the bitmap; DecodeNext makes one for
// each call.
class BitmapTarget final : public PictureTarget {
public:
    explicit BitmapTarget(Bitmap& bitmap) : _bitmap(bitmap) {}
    uint8_t* Room(int width, int height, size_t& stride) override {
        // Resized first, so that the stride and the address handed out belong to the new size.
        _bitmap.Resize(width, height);
        stride = _bitmap.Stride();
        return _bitmap.Data();
    }

private:
    Bitmap& _bitmap;
};

}  // namespace

// Created only by an Open that succeeded, so a null _impl is the test for a file that is not open.
struct VideoFile::Impl {
    std::unique_ptr<VideoStream> stream;
};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

std::string VideoFile::OpenName(const std::string& location) { return VideoOpenName(location); }

bool VideoFile::HasDecoder() { return VideoModule::Codec() != nullptr; }
void VideoFile::RequestDecoder() { VideoModule::Request(); }
void VideoFile::DeferDecoder() { VideoModule::Defer(); }
void VideoFile::ReleaseDecoder() { VideoModule::Release(); }
bool VideoFile::DecoderSettled() { return VideoModule::Loaded(); }
bool VideoFile::IsNoDecoder(const std::string& error) { return error == VideoModule::NO_DECODER; }

bool VideoFile::ProbeHeader(const std::string& location, VideoInfo& info, std::string& error) {
    const VideoCodec* codec = CodecOr(error);
    // Without a codec the && stops here and leaves the reason CodecOr has set.
    return codec && codec->ProbeHeader(location, info, error);
}

bool VideoFile::Inspect(const std::string& path, VideoInfo& info, std::string& error) {
    const VideoCodec* codec = CodecOr(error);
    return codec && codec->Inspect(path, info, error);
}

bool VideoFile::Open(const std::string& location, const std::atomic<bool>* cancel, std::string& error) {
    // Noted before anything can fail, so a thread counts even when its open does not succeed.
    NoteThread();
    const VideoCodec* codec = CodecOr(error, true);
    if (!codec) return false;
    // Filled apart from _info: a failed open leaves the earlier figures and stream as they were.
    VideoInfo info;
    std::unique_ptr<VideoStream> stream = codec->Open(location, cancel, info, error);
    if (!stream) return false;
    _info = info;
    _impl = std::make_unique<Impl>();
    _impl->stream = std::move(stream);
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
    // Cleared before the first return, so a failed call never leaves an old true behind.
    converted = false;
    if (!_impl) {
        error = "the file is not open";
        return Next::Error;
    }
    BitmapTarget target(out);
    return _impl->stream->DecodeNext(convertFrom, target, index, converted, error);
}

bool VideoFile::Rewind(std::string& error) {
    NoteThread();
    if (!_impl) {
        error = "the file is not open";
        return false;
    }
    return _impl->stream->Rewind(error);
}

bool VideoFile::DecodeSound(const std::string& location, int64_t frames, const std::atomic<bool>* cancel,
                            std::vector<float>& out, std::string& error) {
    // The codec gets a bare pointer, so the buffer must have its full size beforehand: 48000
    // stereo frames make 96000 floats. The zeros are the silence where no sound is written, and a
    // negative count gives an empty buffer.
    out.assign(size_t(std::max<int64_t>(frames, 0)) * MIXER_CHANNELS, 0.0f);
    const VideoCodec* codec = CodecOr(error, true);
    return codec && codec->DecodeSound(location, frames, cancel, out.data(), error);
}

}  // namespace bs
#endif  // __EMSCRIPTEN__
