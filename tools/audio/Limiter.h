#pragma once
#include <vector>

namespace bs::audio {

// Brings a repeating loop's peaks down to `ceiling` with a smooth gain curve: a short look-ahead so
// the gain is already down when a hammer or drum hit arrives, and a gentle recovery after it.
// The loop wraps, so the curve is computed around the loop point too.
void LimitLoop(std::vector<float>& loop, float ceiling);

}  // namespace bs::audio
