#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/PixelLanes.h"
#include "engine/render/PixelMath.h"

namespace bs {
namespace {

TEST(PixelMath, Div255RoundsToNearestOverTheWholeProductRange) {
    for (uint32_t x = 0; x <= 255 * 255; ++x)
        ASSERT_EQ(pixel::Div255(x), uint32_t(std::floor(x / 255.0 + 0.5))) << "x = " << x;
}

TEST(PixelMath, LerpWeighsEachChannelSeparately) {
    const uint32_t a = pixel::Pack(0, 255, 10, 200), b = pixel::Pack(255, 0, 30, 100);
    EXPECT_EQ(pixel::Lerp(a, b, 0), a);
    EXPECT_EQ(pixel::Lerp(a, b, 256), b);
    const uint32_t mid = pixel::Lerp(a, b, 128);
    EXPECT_EQ(pixel::R(mid), 128u);  // 127.5 rounds up
    EXPECT_EQ(pixel::G(mid), 128u);
    EXPECT_EQ(pixel::B(mid), 20u);
    EXPECT_EQ(pixel::A(mid), 150u);
    const uint32_t quarter = pixel::Lerp(a, b, 64);
    EXPECT_EQ(pixel::R(quarter), 64u);   // 63.75
    EXPECT_EQ(pixel::A(quarter), 175u);  // 200 - 25
}

// Straight-alpha "source over", computed in floating point from the same 8-bit inputs.
struct Straight {
    double r, g, b, a;
};
Straight ReferenceOver(double sr, double sg, double sb, double sa, Straight d) {
    const double outA = sa + d.a * (1 - sa);
    if (outA <= 0) return {0, 0, 0, 0};
    auto ch = [&](double s, double dc) { return (s * sa + dc * d.a * (1 - sa)) / outA; };
    return {ch(sr, d.r), ch(sg, d.g), ch(sb, d.b), outA};
}

// Both blends against the reference over a grid of source and destination alpha that takes every path
// (transparent, opaque, general) and a few colours.
TEST(PixelMath, BlendsMatchStraightAlphaSourceOver) {
    const uint32_t alphas[] = {0, 1, 64, 128, 200, 254, 255};
    const uint32_t colours[][3] = {{255, 0, 0}, {10, 200, 90}, {255, 255, 255}, {0, 0, 0}};
    for (uint32_t sa : alphas)
        for (uint32_t da : alphas)
            for (const auto& sc : colours)
                for (const auto& dc : colours) {
                    SCOPED_TRACE(testing::Message() << "sa=" << sa << " da=" << da << " src=" << sc[0] << ","
                                                    << sc[1] << "," << sc[2] << " dst=" << dc[0] << "," << dc[1]
                                                    << "," << dc[2]);
                    const Straight want = ReferenceOver(sc[0] / 255.0, sc[1] / 255.0, sc[2] / 255.0, sa / 255.0,
                                                        {dc[0] / 255.0, dc[1] / 255.0, dc[2] / 255.0, da / 255.0});
                    const double wantA = want.a * 255;

                    uint8_t straight[4] = {uint8_t(dc[0]), uint8_t(dc[1]), uint8_t(dc[2]), uint8_t(da)};
                    pixel::BlendOverStraight(straight, sc[0], sc[1], sc[2], sa);
                    EXPECT_NEAR(straight[3], wantA, 0.51);
                    if (wantA >= 0.5) {  // the colour of an invisible result is not observable
                        EXPECT_NEAR(straight[0], want.r * 255, 0.51);
                        EXPECT_NEAR(straight[1], want.g * 255, 0.51);
                        EXPECT_NEAR(straight[2], want.b * 255, 0.51);
                    }

                    uint8_t premul[4] = {uint8_t(dc[0]), uint8_t(dc[1]), uint8_t(dc[2]), uint8_t(da)};
                    const uint32_t p = pixel::Premultiply(sc[0], sc[1], sc[2], sa);
                    pixel::BlendOver(premul, pixel::R(p), pixel::G(p), pixel::B(p), pixel::A(p));
                    EXPECT_NEAR(premul[3], wantA, 0.51);
                    if (wantA >= 0.5) {
                        // Premultiplying a faint texel keeps few bits of its colour; over an opaque pixel that
                        // costs at most one step, over a see-through one it grows as the result alpha falls.
                        const double tolerance = da == 255 || wantA >= 250 ? 1.01 : 1.0 + 255.0 / wantA;
                        EXPECT_NEAR(premul[0], want.r * 255, tolerance);
                        EXPECT_NEAR(premul[1], want.g * 255, tolerance);
                        EXPECT_NEAR(premul[2], want.b * 255, tolerance);
                    }
                }
}

// The rasteriser uses whichever lane implementation the machine has; both must give the same bits, or the
// offscreen output would depend on the build.
TEST(PixelLanes, VectorAndWordKernelsAgree) {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    auto premul = [](uint32_t p) { return pixel::Premultiply(pixel::R(p), pixel::G(p), pixel::B(p), pixel::A(p)); };
    for (int i = 0; i < 20000; ++i) {
        const uint32_t row0[2] = {premul(next()), premul(next())}, row1[2] = {premul(next()), premul(next())};
        const uint32_t fx = next() & 255, fy = next() & 255;
        const uint32_t dst = next() | 0xff000000u;
        // A premultiplied tint, as the rasteriser passes it: colour factors never exceed the alpha factor.
        const uint32_t ta = next() & 255;
        const uint32_t f[4] = {pixel::Div255((next() & 255) * ta), pixel::Div255((next() & 255) * ta),
                               pixel::Div255((next() & 255) * ta), ta};

        const auto w = pixel::swar::Bilinear(row0, row1, fx, fy);
        // The word kernel against the plain formula.
        ASSERT_EQ(pixel::swar::Store(w), pixel::Lerp(pixel::Lerp(row0[0], row0[1], fx),
                                                     pixel::Lerp(row1[0], row1[1], fx), fy));
        const auto wm = pixel::swar::Modulate(w, f[0], f[1], f[2], f[3]);
        const uint32_t wa = pixel::swar::Alpha(wm);
        const uint32_t wo = pixel::swar::OverOpaque(wm, wa, dst);
        const auto ws = pixel::swar::Scale(pixel::swar::Load(row0[0] | 0xff000000u), f[3]);
        const uint32_t wt = pixel::swar::StraightOverOpaque(ws, 255 - f[3], dst);
#if defined(BS_RENDER_SSE2)
        const auto v = pixel::sse2::Bilinear(row0, row1, fx, fy);
        ASSERT_EQ(pixel::sse2::Store(v), pixel::swar::Store(w)) << i;
        const auto vm = pixel::sse2::Modulate(v, f[0], f[1], f[2], f[3]);
        ASSERT_EQ(pixel::sse2::Store(vm), pixel::swar::Store(wm)) << i;
        ASSERT_EQ(pixel::sse2::Alpha(vm), wa);
        for (int lane = 0; lane < 4; ++lane) ASSERT_EQ(pixel::sse2::Lane(vm, lane), pixel::swar::Lane(wm, lane));
        ASSERT_EQ(pixel::sse2::OverOpaque(vm, wa, dst), wo) << i;
        const auto vs = pixel::sse2::Scale(pixel::sse2::Load(row0[0] | 0xff000000u), f[3]);
        ASSERT_EQ(pixel::sse2::StraightOverOpaque(vs, 255 - f[3], dst), wt) << i;
#endif
        // Over an opaque pixel the result is opaque, and it matches the per-channel blend.
        uint8_t bytes[4];
        std::memcpy(bytes, &dst, 4);
        pixel::BlendOver(bytes, pixel::swar::Lane(wm, 0), pixel::swar::Lane(wm, 1), pixel::swar::Lane(wm, 2), wa);
        uint32_t expected;
        std::memcpy(&expected, bytes, 4);
        if (wa != 0) {
            ASSERT_EQ(wo, expected) << i;
        }
        std::memcpy(bytes, &dst, 4);
        pixel::BlendOverStraight(bytes, pixel::R(row0[0]), pixel::G(row0[0]), pixel::B(row0[0]), f[3]);
        std::memcpy(&expected, bytes, 4);
        if (f[3] != 0) {
            ASSERT_EQ(wt, expected) << i;
        }
    }
}

}  // namespace
}  // namespace bs
