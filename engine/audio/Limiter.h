#pragma once

namespace bs {

// The master bus safety limiter. A stereo-linked peak follower with instant attack, a short hold and
// an exponential release: below the threshold (-1 dBFS) the gain is exactly 1, so normal mixes pass
// untouched; above it the gain is threshold / peak, so no output sample can exceed the threshold.
// No look-ahead, so it adds no latency and recordings stay aligned with game time.
class Limiter {
public:
    static constexpr float THRESHOLD = 0.8912509f;  // -1 dBFS
    static constexpr float HOLD_SECONDS = 0.010f;
    static constexpr float RELEASE_SECONDS = 0.100f;  // time constant
    // A frame louder than this (or NaN) is a broken sum, not a peak to limit: it is silenced.
    static constexpr float MAX_PEAK = 1e6f;

    explicit Limiter(int sampleRate);

    // In place on interleaved stereo.
    void Process(float* stereo, int frames);
    // Gain applied to the last frame (1 when idle).
    float CurrentGain() const { return _envelope > THRESHOLD ? THRESHOLD / _envelope : 1.0f; }

private:
    float _envelope = 0;
    int _hold = 0;
    int _holdFrames;
    float _release;
};

}  // namespace bs
