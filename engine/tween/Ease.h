#pragma once

namespace bs {

// Easing curves: t in [0, 1] -> eased progress (back and elastic overshoot, bounce stays in [0, 1]).
// Every curve is exact at its ends (0 -> 0, 1 -> 1); t outside [0, 1] is clamped.
// Flash rises to full in the first fifth (OutQuad), blinks twice (down to 0.6, then 0.85) and holds at
// full from 0.65 on; it never goes above 1.
// clang-format off
enum class Ease {
    Unset,  // the library's default: OutQuad
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    InElastic, OutElastic, InOutElastic,
    Flash,
};
// clang-format on

constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Unset reads as DEFAULT_EASE.
float EaseValue(Ease ease, float t);

}  // namespace bs
