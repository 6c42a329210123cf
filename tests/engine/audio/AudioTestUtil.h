#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace bs::test {

// Byte-level WAV builder: every header field can be set wrong on purpose.
struct WavBuilder {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
    int blockAlign = -1;       // -1: channels * bits / 8
    uint32_t fmtSize = 16;     // declared; the body is padded or cut to match
    bool extensible = false;   // WAVE_FORMAT_EXTENSIBLE wrapper around `format`
    std::vector<uint8_t> data;
    int64_t dataSizeOverride = -1;
    std::vector<std::vector<uint8_t>> chunksBeforeFmt;  // whole chunks, header included
    std::vector<std::vector<uint8_t>> chunksBeforeData;
    bool omitFmt = false;
    bool omitData = false;

    std::vector<uint8_t> Build() const;
};

std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body);
std::vector<uint8_t> Pcm16(const std::vector<float>& samples);
std::vector<uint8_t> Pcm24(const std::vector<float>& samples);
std::vector<uint8_t> Float32(const std::vector<float>& samples);

// A file from tests/engine/audio/data.
std::vector<uint8_t> ReadFixture(const std::string& name);

std::vector<float> Sine(double hz, double seconds, float amplitude, int rate, int channels = 1);
ClipPtr SineClip(double hz, double seconds, float amplitude = 0.5f, int rate = 48000, int channels = 1);
// Silence of `frames` frames with value `height` at each listed frame.
ClipPtr ImpulseClip(int64_t frames, const std::vector<int64_t>& at, float height = 0.5f);
ClipPtr ConstantClip(int64_t frames, float value, int channels = 1);

// Runs one frame: publishes the batch, renders `frames` frames.
std::vector<float> Step(Mixer& mixer, int frames);
std::vector<float> Channel(const std::vector<float>& stereo, int channel);
double Rms(const std::vector<float>& samples, size_t from = 0);
float Peak(const std::vector<float>& samples, size_t from = 0);
// Frequency from the number of rising zero crossings (linear interpolation between samples).
double ZeroCrossingHz(const std::vector<float>& samples, int rate, size_t from = 0);
float MaxStep(const std::vector<float>& samples);  // largest |s[i+1] - s[i]|

std::string TempPath(const std::string& name);

}  // namespace bs::test
