/*
 * Holds a colour as four floats and works on each channel without clamping, so results can leave
 * the 0..1 scale.
 */
#pragma once
#include <cstdint>

#include "engine/math/Mathf.h"

namespace bs {

// RGBA on the 0..1 scale.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is blended like the other channels, and t outside 0..1 extrapolates.
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB (opaque).
    static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
        // 0xFF8000 gives 1, 128/255 (about 0.502) and 0. The masks drop the top byte, so alpha
        // comes from the parameter alone.
        return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
                alpha};
    }
};

}  // namespace bs
