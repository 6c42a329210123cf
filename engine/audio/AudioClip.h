#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace bs {

// Decoded sound: interleaved float samples (1 or 2 channels) at one rate. Immutable once made, so
// the audio thread may read it while the main thread holds the last reference. Not an Object: clips
// are decoded off the main thread and shared between sources.
class AudioClip {
public:
    static constexpr int MAX_CHANNELS = 2;

    // Non-finite samples become 0 so one bad value cannot poison the mix. Throws
    // std::invalid_argument for a channel count other than 1 or 2, a rate <= 0 or a sample count
    // that is not a whole number of frames.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                   int frequency) {
        return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, frequency);
    }

    const std::string& Name() const { return _name; }
    int Frequency() const { return _frequency; }
    int Channels() const { return _channels; }
    // Length in frames (one sample per channel each).
    int64_t Samples() const { return _frames; }
    double Length() const { return static_cast<double>(_frames) / _frequency; }
    std::span<const float> Data() const { return _data; }

private:
    std::string _name;
    std::vector<float> _data;
    int _channels;
    int _frequency;
    int64_t _frames;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// What every clip decoder and loader gives: a clip, or the Error that names the source
// ("<path>: <reason>"): ErrorKind::Io when the file cannot be read, Format for a corrupt or cut-short
// one, Unsupported for an encoding the game does not play.
using ClipResult = Result<ClipPtr>;

}  // namespace bs
