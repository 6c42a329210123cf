#pragma once

namespace bs {

// Easing curves: t in [0, 1] -> eased progress (back and elastic overshoot, bounce stays in [0, 1]).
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

constexpr Ease DEFAULT_EASE = Ease::OutQuad;

float EaseValue(Ease ease, float t);

}  // namespace bs
