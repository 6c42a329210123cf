#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace bs {

// Decoded sound: interleaved 16-bit samples (1 or 2 channels) at one rate, half the memory of
// floats; the mixer converts them as it reads. Immutable once made, so the audio thread may read it
// while the main thread holds the last reference. Not an Object: clips are decoded off the main
// thread and shared between sources.
class AudioClip {
public:
    static constexpr int MAX_CHANNELS = 2;
    // A stored sample s stands for s * Scale(). Full scale is 32768, as in a 16-bit file, so a 16-bit
    // file's samples are kept exactly; a float clip louder than full scale (decoders allow up to
    // MAX_SAMPLE) gets a coarser step so that its peak still fits.
    static constexpr float FULL_SCALE_STEP = 1.0f / 32768.0f;

    // Floats are rounded to the clip's step; non-finite ones become 0 so one bad value cannot poison
    // the mix. Throws std::invalid_argument for a channel count other than 1 or 2, a rate <= 0 or a
    // sample count that is not a whole number of frames. 16-bit samples are taken at full scale.
    AudioClip(std::string name, std::span<const float> samples, int channels, int frequency);
    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);

    static std::shared_ptr<const AudioClip> Create(std::string name, const std::vector<float>& samples, int channels,
                                                   int frequency) {
        return std::make_shared<const AudioClip>(std::move(name), std::span<const float>(samples), channels, frequency);
    }
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels,
                                                   int frequency) {
        return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, frequency);
    }

    const std::string& Name() const { return _name; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    // Length in frames (one sample per channel each).
    int64_t Samples() const { return _frames; }
    double Length() const { return static_cast<double>(_frames) / _frequency; }
    // The stored samples, interleaved, and what one step of them is worth.
    std::span<const int16_t> Pcm() const { return _data; }
    float Scale() const { return _scale; }
    // The samples as floats (a copy: for tools, tests and measuring, not for the mix).
    std::vector<float> Floats() const;
    size_t MemoryBytes() const { return _data.capacity() * sizeof(int16_t); }

private:
    void Check();

    std::string _name;
    std::vector<int16_t> _data;
    int _channels;
    int _frequency;
    int64_t _frames = 0;
    float _scale = FULL_SCALE_STEP;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// What every clip decoder and loader gives: a clip, or the Error that names the source
// ("<path>: <reason>"): ErrorKind::Io when the file cannot be read, Format for a corrupt or cut-short
// one, Unsupported for an encoding the game does not play.
using ClipResult = Result<ClipPtr>;

}  // namespace bs
