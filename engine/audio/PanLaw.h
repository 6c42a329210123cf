#pragma once
#include <algorithm>
#include <cmath>
#include <numbers>

namespace bs {

struct PanGains {
    float left;
    float right;
};

// Constant-power pan for a mono voice: angle = (pan + 1) * pi/4, left = cos, right = sin. Centre
// gives 1/sqrt(2) to each side and left^2 + right^2 = 1 everywhere, so a centred voice carries the
// same power as a hard-panned one and moving a musician between spots does not change its loudness.
inline PanGains MonoPanGains(float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    if (pan <= -1.0f) return {1.0f, 0.0f};  // exact zeros at the ends, no float residue
    if (pan >= 1.0f) return {0.0f, 1.0f};
    const double angle = (pan + 1.0) * (std::numbers::pi / 4.0);
    return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// A stereo voice is balanced rather than panned: at centre both channels pass at unity (the clip
// already carries its own image); towards one side the far channel fades along the same curve,
// scaled by sqrt(2) so it starts from 1, while the near channel stays at 1.
inline PanGains StereoPanGains(float pan) {
    const PanGains mono = MonoPanGains(pan);
    return {std::min(1.0f, mono.left * std::numbers::sqrt2_v<float>),
            std::min(1.0f, mono.right * std::numbers::sqrt2_v<float>)};
}

}  // namespace bs
