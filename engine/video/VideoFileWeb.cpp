// The browser build's VideoFile: the page has no video decoder (no FFmpeg built for it), so every
// clip reads as one that cannot be opened. A VideoPlayer then has no length and logs one line, the
// intro hands over to the menu at once and the promotion banner stays hidden.
#ifdef __EMSCRIPTEN__
#include "engine/video/VideoFile.h"

namespace bs {

namespace {
constexpr const char* NO_DECODER = "the browser build has no video decoder";
}  // namespace

struct VideoFile::Impl {};

VideoFile::VideoFile() = default;
VideoFile::~VideoFile() = default;

bool VideoFile::ProbeHeader(const std::string&, VideoInfo&, std::string& error) {
    error = NO_DECODER;
    return false;
}

bool VideoFile::Inspect(const std::string&, VideoInfo&, std::string& error) {
    error = NO_DECODER;
    return false;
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
