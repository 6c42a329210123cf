/*
 * Maps a tween's linear progress to eased progress with stateless formulas, one per curve. The two
 * ends are handled before the curve is chosen, so the formulas only see values strictly between 0
 * and 1 and need not be exact at the ends themselves. The longer shapes, bounce and flash, are
 * built from joined pieces that meet at equal values.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace bs {
namespace {

constexpr float BACK = 1.70158f;  // gives the classic 10% overshoot
constexpr float BACK_IN_OUT = BACK * 1.525f;
// Radians per unit of the scaled time 10 * t: one full wave takes 3 units, or 0.3 of the tween.
constexpr float ELASTIC = 2 * PI / 3;
constexpr float ELASTIC_IN_OUT = 2 * PI / 4.5f;

// Four parabolas that each reach 1 where they meet the next. N is D squared, so the first gets to
// 1 exactly at t = 1 / D; the later ones dip to 0.75, 0.9375 and 0.984375 at their middles.
float OutBounce(float t) {
    constexpr float N = 7.5625f;
    constexpr float D = 2.75f;
    if (t < 1 / D) return N * t * t;
    if (t < 2 / D) {
        t -= 1.5f / D;
        return N * t * t + 0.75f;
    }
    if (t < 2.5f / D) {
        t -= 2.25f / D;
        return N * t * t + 0.9375f;
    }
    t -= 2.625f / D;
    return N * t * t + 0.984375f;
}

// A smooth dip from 1 down to 1 - depth and back over u in [0, 1].
float Dip(float u, float depth) {
    // Squaring the sine makes the slope 0 at both ends, so neighbouring pieces join without a
    // kink.
    float s = std::sin(PI * u);
    return 1 - depth * s * s;
}

// Flash: full brightness quickly, two short blinks, then steady at full. Never above 1, so a colour
// flashing in does not overshoot into a different colour.
float Flash(float t) {
    constexpr float RISE_END = 0.2f;
    constexpr float BLINK1_END = 0.45f;
    constexpr float BLINK2_END = 0.65f;
    if (t < RISE_END) {
        float u = t / RISE_END;
        return u * (2 - u);
    }
    // Halfway through the first blink, at t = 0.325, u is 0.5 and the result is 0.6.
    if (t < BLINK1_END) return Dip((t - RISE_END) / (BLINK1_END - RISE_END), 0.4f);
    if (t < BLINK2_END) return Dip((t - BLINK1_END) / (BLINK2_END - BLINK1_END), 0.15f);
    return 1;
}

}  // namespace

// A NaN t fails the first test's comparison and gives 0.
float EaseValue(Ease ease, float t) {
    // The ends are pinned so that every tween lands exactly on its start and end values.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -(std::cos(PI * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        // Shares OutQuad's formula directly, so a change to DEFAULT_EASE has to be repeated here.
        case Ease::Unset:
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
            return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::InBack:
            // Pulls back below 0 first: t = 0.5 gives about -0.088.
            return (BACK + 1) * t * t * t - BACK * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (BACK + 1) * u * u * u + BACK * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float u = 2 * t;
                return u * u * ((BACK_IN_OUT + 1) * u - BACK_IN_OUT) / 2;
            }
            float u = 2 * t - 2;
            return (u * u * ((BACK_IN_OUT + 1) * u + BACK_IN_OUT) + 2) / 2;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed: t = 0.25 gives (1 - OutBounce(0.5)) /
            // 2, about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic:
            return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * ELASTIC);
        case Ease::OutElastic:
            // The decaying wave has not quite died out at t = 1, where this would give about
            // 1.0005; the pinned end hides that.
            return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * ELASTIC) + 1;
        case Ease::InOutElastic:
            if (t < 0.5f) return -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT)) / 2;
            return std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * ELASTIC_IN_OUT) / 2 + 1;
        case Ease::Flash:
            return Flash(t);
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}

}  // namespace bs
