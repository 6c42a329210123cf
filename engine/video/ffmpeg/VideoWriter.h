#pragma once
#include <memory>
#include <span>
#include <string>

namespace bs {

class Bitmap;

struct VideoWriterOptions {
    int width = 1280;
    int height = 720;
    int frameRate = 30;  // pictures per second
    bool withSound = true;
    int quality = 20;  // constant rate factor: lower is better and larger
};

// Writes an MP4 (H.264 pictures, AAC sound at 48 kHz stereo) from RGBA pictures and float sound, for
// the clips the build generates and the clips tests make. The same input gives the same bytes: one
// encoder thread and no time stamps or version strings in the file. The file appears under its name
// only once Finish has succeeded.
class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    bool Open(const std::string& path, const VideoWriterOptions& options, std::string& error);
    // One picture of the size given to Open.
    bool AddFrame(const Bitmap& picture, std::string& error);
    // Interleaved stereo at 48 kHz, in pieces of any size.
    bool AddSound(std::span<const float> stereo, std::string& error);
    bool Finish(std::string& error);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bs
