// The browser build's VideoFile: the page has no FFmpeg. A clip's header is read by Mp4Header (so the
// intro's length is known before the browser has opened it, and a downloaded banner is checked as on
// the desktop); the pictures and the sound are decoded by the browser (VideoDecoderWeb.cpp), so the
// reading calls here are never used.
#ifdef __EMSCRIPTEN__
#include "engine/video/Mp4Header.h"
#include "engine/video/VideoFile.h"

namespace bs {

namespace {
constexpr const char* NO_DECODER = "the page decodes video in the browser, not here";

bool IsStream(const std::string& location) {
    return location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
}
std::string LocalPath(const std::string& location) {
    return location.rfind("file://", 0) == 0 ? location.substr(7) : location;
}
}  // namespace

struct VideoFile::Impl {};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::ProbeHeader(const std::string& location, VideoInfo& info, std::string& error) {
    if (IsStream(location)) {
        error = "the page reads the header of local clips only";
        return false;
    }
    return Mp4Header::Read(LocalPath(location), false, info, error);
}

bool VideoFile::Inspect(const std::string& path, VideoInfo& info, std::string& error) {
    return Mp4Header::Read(path, true, info, error);
}

bool VideoFile::Open(const std::string&, const std::atomic<bool>*, std::string& error) {
    error = NO_DECODER;
    return false;
}

VideoFile::Next VideoFile::DecodeNext(int64_t, Bitmap&, int64_t&, bool&, std::string& error) {
    error = NO_DECODER;
    return Next::Error;
}

bool VideoFile::Rewind(std::string& error) {
    error = NO_DECODER;
    return false;
}

bool VideoFile::DecodeSound(const std::string&, int64_t, const std::atomic<bool>*, std::vector<float>&,
                            std::string& error) {
    error = NO_DECODER;
    return false;
}

std::string VideoFile::OpenName(const std::string& location) { return location; }

bool VideoFile::HasDecoder() { return false; }
void VideoFile::RequestDecoder() {}
void VideoFile::DeferDecoder() {}
void VideoFile::ReleaseDecoder() {}
bool VideoFile::DecoderSettled() { return true; }
// The page's clips fail with NO_DECODER, each logged as before: no module load said it already.
bool VideoFile::IsNoDecoder(const std::string&) { return false; }

void VideoFile::NoteThread() {}

}  // namespace bs
#endif  // __EMSCRIPTEN__
