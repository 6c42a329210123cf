#pragma once
#include <cstdint>
#include <cstring>

#include "engine/render/PixelMath.h"

// BS_RENDER_PORTABLE forces the 64-bit word kernel (to check that both give the same pictures).
#if defined(__SSE2__) && !defined(BS_RENDER_PORTABLE)
#define BS_RENDER_SSE2 1
#include <emmintrin.h>
#endif

// The rasteriser's per-pixel kernel on four 16-bit lanes (r, g, b, a). Two implementations with the same integer
// arithmetic, so they agree bit for bit: SSE2 registers where the machine has them, a 64-bit word elsewhere.
namespace bs::pixel {

namespace swar {

using Lanes = uint64_t;

inline Lanes Load(uint32_t texel) { return Spread(texel); }
inline uint32_t Store(Lanes x) { return Compress(x); }
inline uint32_t Alpha(Lanes x) { return LaneA(x); }
inline uint32_t Lane(Lanes x, int i) { return uint32_t(x >> (16 * i)) & 0xff; }

// Bilinear over the 2 x 2 texels at row0[0..1], row1[0..1]; fx, fy are the far texels' weights (0..255).
inline Lanes Bilinear(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy) {
    return Lerp4(Lerp4(Spread(row0[0]), Spread(row0[1]), fx), Lerp4(Spread(row1[0]), Spread(row1[1]), fx), fy);
}
// Each lane times its own 0..255 factor, rounded back to 0..255.
inline Lanes Modulate(Lanes x, uint32_t fr, uint32_t fg, uint32_t fb, uint32_t fa) {
    return Div255x4((x & 0xffff) * fr | ((x >> 16 & 0xffff) * fg) << 16 | ((x >> 32 & 0xffff) * fb) << 32 |
                    ((x >> 48) * fa) << 48);
}
// Premultiplied source over an opaque destination texel.
inline uint32_t OverOpaque(Lanes s, uint32_t sa, uint32_t d) { return Compress(s + Div255x4(Spread(d) * (255 - sa))); }
// Straight colour c (lanes pre-multiplied by alpha, not yet divided) over an opaque destination.
inline uint32_t StraightOverOpaque(Lanes colourTimesAlpha, uint32_t inv, uint32_t d) {
    return Compress(Div255x4(colourTimesAlpha + Spread(d) * inv));
}
inline Lanes Scale(Lanes x, uint32_t f) { return x * f; }

}  // namespace swar

#if defined(BS_RENDER_SSE2)
namespace sse2 {

using Lanes = __m128i;  // lanes 0..3 used

inline Lanes Load(uint32_t texel) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(texel)), _mm_setzero_si128()); }
inline uint32_t Store(Lanes x) { return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(x, x))); }
inline uint32_t Alpha(Lanes x) { return uint32_t(_mm_extract_epi16(x, 3)); }
inline uint32_t Lane(Lanes x, int i) {
    switch (i) {
        case 0: return uint32_t(_mm_extract_epi16(x, 0));
        case 1: return uint32_t(_mm_extract_epi16(x, 1));
        case 2: return uint32_t(_mm_extract_epi16(x, 2));
        default: return uint32_t(_mm_extract_epi16(x, 3));
    }
}

inline Lanes Div255(Lanes x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline Lanes Bilinear(const uint32_t* row0, const uint32_t* row1, uint32_t fx, uint32_t fy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero);
    const __m128i left = _mm_unpacklo_epi64(top, bottom);    // t00 | t01
    const __m128i right = _mm_unpackhi_epi64(top, bottom);   // t10 | t11
    const __m128i wx = _mm_set1_epi16(short(fx));
    const __m128i half = _mm_set1_epi16(128);
    // Across first (both rows at once), then down: the order the 64-bit version uses.
    __m128i h = _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(_mm_set1_epi16(256), wx)), _mm_mullo_epi16(right, wx));
    h = _mm_srli_epi16(_mm_add_epi16(h, half), 8);
    const __m128i wy = _mm_set1_epi16(short(fy));
    const __m128i wv = _mm_unpacklo_epi64(_mm_sub_epi16(_mm_set1_epi16(256), wy), wy);
    __m128i v = _mm_mullo_epi16(h, wv);
    v = _mm_add_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_srli_epi16(_mm_add_epi16(v, half), 8);
}
inline Lanes Modulate(Lanes x, uint32_t fr, uint32_t fg, uint32_t fb, uint32_t fa) {
    return Div255(_mm_mullo_epi16(x, _mm_set_epi16(0, 0, 0, 0, short(fa), short(fb), short(fg), short(fr))));
}
inline uint32_t OverOpaque(Lanes s, uint32_t sa, uint32_t d) {
    const __m128i dst = Load(d);
    return Store(_mm_add_epi16(s, Div255(_mm_mullo_epi16(dst, _mm_set1_epi16(short(255 - sa))))));
}
inline uint32_t StraightOverOpaque(Lanes colourTimesAlpha, uint32_t inv, uint32_t d) {
    return Store(Div255(_mm_add_epi16(colourTimesAlpha, _mm_mullo_epi16(Load(d), _mm_set1_epi16(short(inv))))));
}
inline Lanes Scale(Lanes x, uint32_t f) { return _mm_mullo_epi16(x, _mm_set1_epi16(short(f))); }

}  // namespace sse2
namespace lanes = sse2;
#else
namespace lanes = swar;
#endif

}  // namespace bs::pixel
