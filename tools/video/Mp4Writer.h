#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace bs::video {

// Writes an MP4 with one H.264 picture track (MPEG-4 Part 2 where the H.264 encoder is missing) and
// one AAC mono sound track. Single-threaded encoders, so the same input gives the same file.
// Throws std::runtime_error naming the step that failed.
// Keeps the encoders' own progress lines out of the build log (errors still show).
void QuietEncoders();

class Mp4Writer {
public:
    Mp4Writer(const std::string& path, int width, int height, int fps, int sampleRate);
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // One picture, RGBA rows top to bottom, width x height.
    void AddPicture(const uint8_t* rgba);
    // The whole sound track, mono, -1..1.
    void SetSound(std::span<const float> samples);
    // Flushes both encoders and closes the file.
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace bs::video
