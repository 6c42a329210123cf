#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/video/VideoFile.h"

namespace bs {

// The face of the video decoder module (engine/video/ffmpeg, built as its own shared object) to the
// player: the player links no decoding library, and loads the module when video is first wanted
// (VideoModule.h). Both sides are built from this header in one build; the number below changes with
// it, so a module left over from another build is refused rather than called wrongly.
constexpr int VIDEO_CODEC_ABI = 1;

// Where a decoded picture goes: the module asks for room of the clip's size just before converting.
class PictureTarget {
public:
    // RGBA rows of `stride` bytes, `height` of them.
    virtual uint8_t* Room(int width, int height, size_t& stride) = 0;

protected:
    ~PictureTarget() = default;
};

// One open file, used by one thread. Deleted through its own (the module's) destructor.
class VideoStream {
public:
    virtual ~VideoStream() = default;
    virtual VideoFile::Next DecodeNext(int64_t convertFrom, PictureTarget& out, int64_t& index, bool& converted,
                                       std::string& error) = 0;
    virtual bool Rewind(std::string& error) = 0;
};

// What VideoFile's static calls do; one instance for the process, safe on any thread.
class VideoCodec {
public:
    virtual bool ProbeHeader(const std::string& location, VideoInfo& info, std::string& error) const = 0;
    virtual bool Inspect(const std::string& path, VideoInfo& info, std::string& error) const = 0;
    virtual std::unique_ptr<VideoStream> Open(const std::string& location, const std::atomic<bool>* cancel,
                                              VideoInfo& info, std::string& error) const = 0;
    // `out` holds frames * MIXER_CHANNELS samples, silent; the sound is laid on it.
    virtual bool DecodeSound(const std::string& location, int64_t frames, const std::atomic<bool>* cancel, float* out,
                             std::string& error) const = 0;

protected:
    ~VideoCodec() = default;
};

// The module's one entry: its codec, or null when it was built for another VIDEO_CODEC_ABI.
using VideoCodecEntry = const VideoCodec* (*)(int abi);
constexpr const char* VIDEO_CODEC_ENTRY = "BandstageVideoCodec";

// How the decoder is asked to open a location: "file:<path>" for a path or file:// address, the address
// itself for http(s) (so a local name is never taken for another protocol).
inline bool IsNetworkVideo(std::string_view location) {
    return location.starts_with("http://") || location.starts_with("https://");
}
inline std::string VideoOpenName(std::string_view location) {
    if (IsNetworkVideo(location)) return std::string(location);
    if (location.starts_with("file://")) location.remove_prefix(7);
    return "file:" + std::string(location);
}

}  // namespace bs
