/*
 * Takes ownership of decoded samples and checks them once at construction, so readers can rely on
 * whole frames and finite values.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

namespace bs {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)), _data(std::move(samples)), _channels(channels), _frequency(frequency) {
    // Checked first because the count is a divisor below. The messages use _name and _data, as the
    // parameters have been moved from.
    if (channels < 1 || channels > MAX_CHANNELS)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(channels) +
                                    " channels (1 or 2 supported)");
    // A positive rate also keeps Length() from dividing by zero.
    if (frequency <= 0)
        throw std::invalid_argument("audio clip '" + _name + "': sample rate " + std::to_string(frequency));
    if (_data.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(_data.size()) +
                                    " samples is not a whole number of " + std::to_string(channels) +
                                    "-channel frames");
    for (float& s : _data)
        if (!std::isfinite(s)) s = 0;
    // 8 stereo samples make 4 frames; 7 would have thrown above.
    _frames = static_cast<int64_t>(_data.size() / static_cast<size_t>(channels));
}

}  // namespace bs
