#pragma once
#include <algorithm>
#include <cstdint>

// 8-bit pixel arithmetic shared by the software rasteriser: exact integer rounding, so output is the same
// bit for bit on every run and every machine.
namespace bs::pixel {

// round(x / 255) for 0 <= x <= 65535.
constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Packed texel: r | g << 8 | b << 16 | a << 24 (the byte order of an Bitmap on a little-endian machine).
constexpr uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }
constexpr uint32_t R(uint32_t p) { return p & 0xff; }
constexpr uint32_t G(uint32_t p) { return (p >> 8) & 0xff; }
constexpr uint32_t B(uint32_t p) { return (p >> 16) & 0xff; }
constexpr uint32_t A(uint32_t p) { return p >> 24; }

constexpr uint32_t Premultiply(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return Pack(Div255(r * a), Div255(g * a), Div255(b * a), a);
}

// Linear blend of two packed texels, two channels per multiply; f is b's weight in 0..256.
constexpr uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0x00ff00ff) * g + (b & 0x00ff00ff) * f + 0x00800080) >> 8) & 0x00ff00ff;
    const uint32_t ga = (((a >> 8) & 0x00ff00ff) * g + ((b >> 8) & 0x00ff00ff) * f + 0x00800080) & 0xff00ff00;
    return rb | ga;
}

// The same in four 16-bit lanes of a 64-bit word (r, g, b, a from low to high), one multiply for all channels.
constexpr uint64_t LANES = 0x00ff00ff00ff00ffull;
constexpr uint64_t LANE_HALF = 0x0080008000800080ull;
constexpr uint64_t Spread(uint32_t p) {
    uint64_t x = p;
    x = (x | (x << 16)) & 0x0000ffff0000ffffull;
    return (x | (x << 8)) & LANES;
}
constexpr uint32_t Compress(uint64_t x) {
    x = (x | (x >> 8)) & 0x0000ffff0000ffffull;
    return uint32_t(x | (x >> 16));
}
constexpr uint64_t Lerp4(uint64_t a, uint64_t b, uint32_t f) { return ((a * (256 - f) + b * f + LANE_HALF) >> 8) & LANES; }
// Div255 of each lane; lanes must stay below 65281.
constexpr uint64_t Div255x4(uint64_t x) {
    x += LANE_HALF;
    return ((x + ((x >> 8) & LANES)) >> 8) & LANES;
}
constexpr uint32_t LaneA(uint64_t x) { return uint32_t(x >> 48); }

// Premultiplied source (r, g, b <= a) over a straight-alpha destination pixel, in place.
[[gnu::always_inline]] inline void BlendOver(uint8_t* dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
    if (sa == 0) return;
    const uint32_t da = dst[3];
    if (sa == 255) {
        dst[0] = uint8_t(sr), dst[1] = uint8_t(sg), dst[2] = uint8_t(sb), dst[3] = 255;
        return;
    }
    const uint32_t inv = 255 - sa;
    if (da == 255) {
        dst[0] = uint8_t(std::min<uint32_t>(255, sr + Div255(dst[0] * inv)));
        dst[1] = uint8_t(std::min<uint32_t>(255, sg + Div255(dst[1] * inv)));
        dst[2] = uint8_t(std::min<uint32_t>(255, sb + Div255(dst[2] * inv)));
        return;
    }
    // Straight result = (source premultiplied + destination premultiplied * (1 - sa)) / result alpha,
    // here in units of 1/65025 so that it stays in integers.
    const uint32_t w = da * inv;
    const uint32_t den = sa * 255 + w;
    const uint32_t half = den / 2;
    dst[0] = uint8_t(std::min<uint32_t>(255, (sr * 65025 + dst[0] * w + half) / den));
    dst[1] = uint8_t(std::min<uint32_t>(255, (sg * 65025 + dst[1] * w + half) / den));
    dst[2] = uint8_t(std::min<uint32_t>(255, (sb * 65025 + dst[2] * w + half) / den));
    dst[3] = uint8_t(Div255(den));
}

// Straight source over a straight destination, in place: a flat colour keeps all its bits this way.
[[gnu::always_inline]] inline void BlendOverStraight(uint8_t* dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst[0] = uint8_t(r), dst[1] = uint8_t(g), dst[2] = uint8_t(b), dst[3] = 255;
        return;
    }
    const uint32_t inv = 255 - a;
    const uint32_t da = dst[3];
    if (da == 255) {
        dst[0] = uint8_t(Div255(r * a + dst[0] * inv));
        dst[1] = uint8_t(Div255(g * a + dst[1] * inv));
        dst[2] = uint8_t(Div255(b * a + dst[2] * inv));
        return;
    }
    const uint32_t w = da * inv;
    const uint32_t sw = a * 255;
    const uint32_t den = sw + w;
    const uint32_t half = den / 2;
    dst[0] = uint8_t((r * sw + dst[0] * w + half) / den);
    dst[1] = uint8_t((g * sw + dst[1] * w + half) / den);
    dst[2] = uint8_t((b * sw + dst[2] * w + half) / den);
    dst[3] = uint8_t(Div255(den));
}

}  // namespace bs::pixel
