/*
 * Turns decoded samples into the clip's 16-bit store and back. Both constructors validate the
 * format before using the channel count, then derive the frame count from the stored size. The
 * float constructor also picks one step for the whole clip from its peak, and Floats multiplies
 * that step back in.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bs {

namespace {

int16_t Quantize(float f, float perStep) {
    // NaN and infinities must go before the cast, which is undefined for them. The clamp matters
    // too: a positive peak scales to 32768, one past the top, and is stored as 32767.
    if (!std::isfinite(f)) return 0;
    const float scaled = std::nearbyint(f * perStep);
    if (scaled >= 32767.0f) return 32767;
    if (scaled <= -32768.0f) return -32768;
    return static_cast<int16_t>(scaled);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::span<const float> samples, int channels, int frequency)
    : _name(std::move(name)), _channels(channels), _frequency(frequency) {
    Check();
    // Check has already refused 0 channels, so this remainder cannot divide by zero.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(samples.size()) +
                                    " samples is not a whole number of " + std::to_string(channels) +
                                    "-channel frames");
    // Starting at 1 keeps quiet clips at the full-scale step. With a peak of 2, perStep is 16384
    // and _scale is 2/32768, so 0.5 is stored as 8192 and reads back as 0.5.
    float peak = 1;
    for (float f : samples)
        if (std::isfinite(f)) peak = std::max(peak, std::fabs(f));
    _scale = peak * FULL_SCALE_STEP;
    const float perStep = 32768.0f / peak;
    _data.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) _data[i] = Quantize(samples[i], perStep);
    _frames = static_cast<int64_t>(_data.size() / static_cast<size_t>(channels));
}

AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(samples)), _channels(channels), _frequency(frequency) {
    Check();
    if (_data.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(_data.size()) +
                                    " samples is not a whole number of " + std::to_string(channels) +
                                    "-channel frames");
    // Spare capacity would stay for the clip's lifetime and count in MemoryBytes.
    _data.shrink_to_fit();
    _frames = static_cast<int64_t>(_data.size() / static_cast<size_t>(channels));
}

void AudioClip::Check() {
    if (_channels < 1 || _channels > MAX_CHANNELS)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(_channels) +
                                    " channels (1 or 2 supported)");
    if (_frequency <= 0)
        throw std::invalid_argument("audio clip '" + _name + "': sample rate " + std::to_string(_frequency));
}

std::vector<float> AudioClip::Floats() const {
    std::vector<float> out(_data.size());
    for (size_t i = 0; i < _data.size(); ++i) out[i] = static_cast<float>(_data[i]) * _scale;
    return out;
}

}  // namespace bs
