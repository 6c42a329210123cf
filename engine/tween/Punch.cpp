/*
 * Computes a punch's shrinking, side-switching swings purely from progress.
 */
#include "engine/tween/Punch.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace bs {

float PunchOffset(float t, int vibrato, float elasticity) {
    if (!(t > 0) || t >= 1) return 0;
    int swings = std::max(vibrato, 0) + 1;
    float scaled = t * float(swings);
    // Rounding can lift scaled to swings itself, so k is capped.
    int k = std::min(int(scaled), swings - 1);
    float u = scaled - float(k);
    // With vibrato 3, t = 0.375 gives k = 1, u = 0.5 and, at full elasticity, -0.75.
    float amplitude = 1 - float(k) / float(swings);
    if (k % 2 == 1) amplitude *= -Clamp01(elasticity);
    return amplitude * std::sin(PI * u);
}

}  // namespace bs
