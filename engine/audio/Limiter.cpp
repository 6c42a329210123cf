#include "engine/audio/Limiter.h"

#include <cmath>

namespace bs {

Limiter::Limiter(int sampleRate)
    : _holdFrames(static_cast<int>(HOLD_SECONDS * sampleRate)),
      _release(std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(sampleRate)))) {}

void Limiter::Process(float* s, int frames) {
    float env = _envelope;
    int hold = _hold;
    for (int i = 0; i < frames; ++i) {
        const float peak = std::fmax(std::fabs(s[2 * i]), std::fabs(s[2 * i + 1]));
        if (!(peak <= MAX_PEAK)) {
            // An overflowing or NaN sum is not sound: silence that frame and let the envelope be, so
            // the next good frame plays at once instead of the gain sticking at zero.
            s[2 * i] = 0;
            s[2 * i + 1] = 0;
            continue;
        }
        if (peak >= env) {
            env = peak;
            hold = _holdFrames;
        } else if (hold > 0) {
            --hold;
        } else {
            env = std::fmax(peak, env * _release);  // never below the sample in hand
        }
        if (env > THRESHOLD) {
            const float g = THRESHOLD / env;
            s[2 * i] *= g;
            s[2 * i + 1] *= g;
        } else {
            env = 0;  // below the threshold the envelope is irrelevant; dropping it avoids denormals
        }
    }
    _envelope = env;
    _hold = hold;
}

}  // namespace bs
