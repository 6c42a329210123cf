#pragma once
#include <vector>

namespace bs::audio {

// Brings a repeating loop's peaks down to `ceiling` with a smooth gain curve: a short look-ahead so
// the gain is already down when a hammer or drum hit arrives, and a gentle recovery after it.
// The loop wraps, so the curve is computed around the loop point too.
void LimitLoop(std::vector<float>& loop, float ceiling);

// The gain curve LimitLoop applies, for any non-negative level signal of a loop: level[i] * gain[i]
// never exceeds `ceiling`, and the gain is 1 wherever the level stays under it for long enough.
std::vector<float> LimiterGains(const std::vector<float>& level, float ceiling);

}  // namespace bs::audio
