/*
 * Helpers shared by the drawing tests: they build vertices and test images, compare pixels within
 * a tolerance and print them in failure messages.
 */
#pragma once
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/DrawList.h"
#include "engine/render/Bitmap.h"

namespace bs {

// Declared in bs rather than test so that gtest finds it by argument-dependent lookup; the int
// casts keep uint8_t from printing as characters.
inline std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace test {

inline DrawVertex V(float x, float y, Color c = Color::White(), float u = 0, float v = 0) {
    return {{x, y}, c, {u, v}};
}

// Each channel within `tolerance` of the expected value.
inline ::testing::AssertionResult Near(Rgba8 got, Rgba8 want, int tolerance = 1) {
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
        return ::testing::AssertionFailure() << "got " << got << ", want " << want << " (+-" << tolerance << ")";
    return ::testing::AssertionSuccess();
}

// A test image of distinct pixels so that sampling mistakes show.
inline Bitmap Pattern(int width, int height) {
    Bitmap img(width, height);
    // Channels wrap modulo 256, as red does at x = 7, y = 0 (259 becomes 3), while alpha stays at
    // 60 or above.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.SetPixel(x, y,
                         {uint8_t(x * 37 + y * 11), uint8_t(255 - x * 13), uint8_t(y * 29 + 7),
                          uint8_t(x % 3 == 0 ? 255 : 60 + (x * y) % 190)});
    return img;
}

}  // namespace test
}  // namespace bs
