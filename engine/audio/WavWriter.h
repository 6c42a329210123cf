#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/content/WavFile.h"

namespace bs {

// The file layout and the whole-file encoder are the content codecs' (engine/content/WavFile.h).
using content::EncodeWav;
using content::WavSampleFormat;

// Streams float frames to a WAV file, for recordings of any length: the header's sizes are filled in
// on Close(). Errors are kept in Error() and make later writes fail.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int channels, int sampleRate, WavSampleFormat format);
    bool Write(const float* interleaved, int64_t frames);
    bool Close();

    bool IsOpen() const { return _file != nullptr; }
    int64_t FramesWritten() const { return _frames; }
    const std::string& Error() const { return _error; }
    const std::string& Path() const { return _path; }

private:
    bool Fail(const std::string& reason);

    std::FILE* _file = nullptr;
    std::string _path;
    std::string _error;
    int _channels = 2;
    int _rate = 0;
    WavSampleFormat _format = WavSampleFormat::Pcm16;
    int64_t _frames = 0;
    std::vector<uint8_t> _scratch;
};

}  // namespace bs
