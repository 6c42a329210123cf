#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/render/PixelLanes.h"
#include "engine/render/PixelMath.h"

namespace bs {

static_assert(std::endian::native == std::endian::little, "packed texels assume little-endian byte order");

namespace {

constexpr int SUB_BITS = 8;  // corners snap to 1/256 pixel
constexpr int64_t SUB = int64_t(1) << SUB_BITS;
constexpr int64_t HALF = SUB / 2;
constexpr int FIX_BITS = 16;  // fraction bits of interpolated colour (0..255) and texel coordinates
constexpr double FIX = double(1 << FIX_BITS);
// Past this many pixels from the origin, a triangle is cut down first so that edge products fit in 64 bits.
constexpr double GUARD = 262144.0;
constexpr float MAX_UV = 65536.0f;

struct Vert {
    double x, y;
    float r, g, b, a, u, v;
};

// NaN turns to 0, so a bad colour cannot reach an integer conversion.
float Unit(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
float SaneUv(float v) { return v > -MAX_UV ? (v < MAX_UV ? v : MAX_UV) : (v == v ? -MAX_UV : 0); }

Vert ToVert(const DrawVertex& d) {
    return {d.position.x, d.position.y, Unit(d.color.r), Unit(d.color.g), Unit(d.color.b), Unit(d.color.a),
            SaneUv(d.uv.x), SaneUv(d.uv.y)};
}

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}
int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

uint32_t Channel(int64_t fixed) {
    const int64_t c = fixed >> FIX_BITS;
    return uint32_t(c < 0 ? 0 : (c > 255 ? 255 : c));
}
uint32_t Byte(float unit) { return uint32_t(std::lround(unit * 255.0f)); }

// Interpolated values, in fixed point: u, v in texels (centre-relative), r, g, b, a in 0..255.
enum { AU, AV, AR, AG, AB, AA, ATTRS };
struct Attrs {
    int64_t value[ATTRS];
};

// A triangle's single colour: straight, and premultiplied for modulating premultiplied texels.
struct FlatColor {
    uint32_t r, g, b, a;
    uint32_t pr, pg, pb;
    bool white;
};

namespace L = pixel::lanes;

// Premultiplied source lanes over the destination pixel.
[[gnu::always_inline]] inline void BlendLanes(uint8_t* dst, L::Lanes s) {
    const uint32_t sa = L::Alpha(s);
    if (sa == 0) return;
    uint32_t packed;
    if (sa == 255) {
        packed = L::Store(s);
    } else {
        uint32_t d;
        std::memcpy(&d, dst, 4);
        if (pixel::A(d) != 255) {
            pixel::BlendOver(dst, L::Lane(s, 0), L::Lane(s, 1), L::Lane(s, 2), sa);
            return;
        }
        packed = L::OverOpaque(s, sa, d);  // the alpha lane works out to exactly 255
    }
    std::memcpy(dst, &packed, 4);
}

// Texture coordinates along a span are linear, so its two ends tell whether any pixel samples past an edge.
bool SpanNeedsClamp(const Attrs& s, const Attrs& d, int count, const RasterTexture& t) {
    const int64_t lo = -(int64_t(1) << FIX_BITS);
    auto outside = [&](int64_t start, int64_t step, int size) {
        const int64_t end = start + step * (count - 1), hi = (int64_t(size) << FIX_BITS) - 1;
        return std::min(start, end) < lo || std::max(start, end) > hi;
    };
    return outside(s.value[AU], d.value[AU], t.width) || outside(s.value[AV], d.value[AV], t.height);
}

// MODULATE: the texel is multiplied by a colour (smooth, or flat but not opaque white). CLAMP: some pixel of the
// span samples beyond the texture's edge.
template <bool SMOOTH, bool MODULATE, bool CLAMP>
void TexturedSpan(uint8_t* dst, int count, Attrs s, const Attrs& d, const RasterTexture& tex, const FlatColor& flat) {
    const int64_t lo = -(int64_t(1) << FIX_BITS);
    const int64_t uHi = (int64_t(tex.width) << FIX_BITS) - 1, vHi = (int64_t(tex.height) << FIX_BITS) - 1;
    const uint32_t* texels = tex.texels.data();
    const size_t stride = size_t(tex.stride);
    for (int i = 0; i < count; ++i, dst += 4) {
        int64_t u = s.value[AU], v = s.value[AV];
        if constexpr (CLAMP) {
            u = std::clamp(u, lo, uHi);
            v = std::clamp(v, lo, vHi);
        }
        const int ux = int(u >> (FIX_BITS - 8)), vy = int(v >> (FIX_BITS - 8));  // texels * 256
        const uint32_t fx = uint32_t(ux & 255), fy = uint32_t(vy & 255);
        // Texel -1 .. size - 1 is 0 .. size among the stored texels, thanks to the border.
        const uint32_t* row0 = texels + size_t((vy >> 8) + 1) * stride + size_t((ux >> 8) + 1);
        L::Lanes t = (fx | fy) == 0 ? L::Load(row0[0]) : L::Bilinear(row0, row0 + stride, fx, fy);
        if constexpr (MODULATE) {
            if constexpr (SMOOTH) {
                const uint32_t ca = Channel(s.value[AA]);
                t = L::Modulate(t, pixel::Div255(Channel(s.value[AR]) * ca), pixel::Div255(Channel(s.value[AG]) * ca),
                                pixel::Div255(Channel(s.value[AB]) * ca), ca);
            } else {
                t = L::Modulate(t, flat.pr, flat.pg, flat.pb, flat.a);
            }
        }
        BlendLanes(dst, t);
        s.value[AU] += d.value[AU];
        s.value[AV] += d.value[AV];
        if constexpr (SMOOTH)
            for (int k = AR; k <= AA; ++k) s.value[k] += d.value[k];
    }
}

void FillTextured(uint8_t* dst, int count, const Attrs& s, const Attrs& d, const RasterTexture& tex,
                  const FlatColor& flat, bool smooth) {
    const bool clamp = SpanNeedsClamp(s, d, count, tex);
    if (smooth) {
        if (clamp)
            TexturedSpan<true, true, true>(dst, count, s, d, tex, flat);
        else
            TexturedSpan<true, true, false>(dst, count, s, d, tex, flat);
    } else if (flat.white) {
        if (clamp)
            TexturedSpan<false, false, true>(dst, count, s, d, tex, flat);
        else
            TexturedSpan<false, false, false>(dst, count, s, d, tex, flat);
    } else {
        if (clamp)
            TexturedSpan<false, true, true>(dst, count, s, d, tex, flat);
        else
            TexturedSpan<false, true, false>(dst, count, s, d, tex, flat);
    }
}

// Gouraud-shaded flat colour.
void SmoothSpan(uint8_t* dst, int count, Attrs s, const Attrs& d) {
    for (int i = 0; i < count; ++i, dst += 4) {
        pixel::BlendOverStraight(dst, Channel(s.value[AR]), Channel(s.value[AG]), Channel(s.value[AB]),
                                 Channel(s.value[AA]));
        for (int k = AR; k <= AA; ++k) s.value[k] += d.value[k];
    }
}

// One translucent colour: its share of every pixel is worked out once per span.
void TranslucentSpan(uint8_t* dst, int count, const FlatColor& flat) {
    const L::Lanes colourTimesAlpha = L::Scale(L::Load(pixel::Pack(flat.r, flat.g, flat.b, 255)), flat.a);
    const uint32_t inv = 255 - flat.a;
    for (int i = 0; i < count; ++i, dst += 4) {
        uint32_t d;
        std::memcpy(&d, dst, 4);
        if (pixel::A(d) == 255) {
            const uint32_t packed = L::StraightOverOpaque(colourTimesAlpha, inv, d);
            std::memcpy(dst, &packed, 4);
        } else {
            pixel::BlendOverStraight(dst, flat.r, flat.g, flat.b, flat.a);
        }
    }
}

// An opaque flat rectangle row needs no blending at all.
void FillSolid(uint8_t* dst, int count, uint32_t packed) {
    for (int i = 0; i < count; ++i) std::memcpy(dst + 4 * i, &packed, 4);
}

void RasterizeSnapped(Bitmap& target, const PixelBox& box, const Vert& v0, const Vert& v1, const Vert& v2,
                      const RasterTexture* tex) {
    const Vert* v[3] = {&v0, &v1, &v2};
    int64_t X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
        X[k] = int64_t(std::floor(v[k]->x * double(SUB) + 0.5));
        Y[k] = int64_t(std::floor(v[k]->y * double(SUB) + 0.5));
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    if (area == 0) return;
    if (area < 0) {  // either winding draws; turn it so the inside is positive
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    // Pixels whose centre lies in the snapped bounds, inside the box.
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const int px0 = int(std::max<int64_t>(box.x0, CeilDiv(minX - HALF, SUB)));
    const int px1 = int(std::min<int64_t>(box.x1 - 1, FloorDiv(maxX - HALF, SUB)));
    const int py0 = int(std::max<int64_t>(box.y0, CeilDiv(minY - HALF, SUB)));
    const int py1 = int(std::min<int64_t>(box.y1 - 1, FloorDiv(maxY - HALF, SUB)));
    if (px0 > px1 || py0 > py1) return;

    // Edge k faces corner k; E_k(p) > 0 inside, and E_k(corner k) = area. A centre exactly on an edge counts
    // only for a top edge (horizontal, inside below) or a left edge (inside to its right).
    int64_t A[3], B[3], C[3], bias[3];
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        A[k] = -dy;
        B[k] = dx;
        C[k] = dy * X[a] - dx * Y[a];
        const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        bias[k] = topLeft ? 0 : 1;
    }

    // Per-corner attributes in their fixed-point units, with +0.5 on colours so truncation rounds.
    double f[3][ATTRS];
    const double tw = tex ? tex->width * FIX : 0, th = tex ? tex->height * FIX : 0;
    for (int k = 0; k < 3; ++k) {
        f[k][AU] = v[k]->u * tw - FIX / 2;
        f[k][AV] = v[k]->v * th - FIX / 2;
        f[k][AR] = v[k]->r * 255.0 * FIX + FIX / 2;
        f[k][AG] = v[k]->g * 255.0 * FIX + FIX / 2;
        f[k][AB] = v[k]->b * 255.0 * FIX + FIX / 2;
        f[k][AA] = v[k]->a * 255.0 * FIX + FIX / 2;
    }
    const double invArea = 1.0 / double(area);
    Attrs step{};
    for (int i = 0; i < ATTRS; ++i)
        step.value[i] = std::llround((f[0][i] * double(A[0]) + f[1][i] * double(A[1]) + f[2][i] * double(A[2])) *
                                     double(SUB) * invArea);

    FlatColor flat{};
    const uint32_t r8 = Byte(v[0]->r), g8 = Byte(v[0]->g), b8 = Byte(v[0]->b), a8 = Byte(v[0]->a);
    bool smooth = false;
    for (int k = 1; k < 3; ++k)
        smooth |= Byte(v[k]->r) != r8 || Byte(v[k]->g) != g8 || Byte(v[k]->b) != b8 || Byte(v[k]->a) != a8;
    if (!smooth) {
        flat = {r8, g8, b8, a8, pixel::Div255(r8 * a8), pixel::Div255(g8 * a8), pixel::Div255(b8 * a8),
                r8 == 255 && g8 == 255 && b8 == 255 && a8 == 255};
        if (!tex && a8 == 0) return;
    }
    const bool solid = !tex && !smooth && a8 == 255;
    const uint32_t solidPacked = pixel::Pack(r8, g8, b8, 255);

    uint8_t* pixels = target.Data();
    const size_t stride = target.Stride();
    for (int y = py0; y <= py1; ++y) {
        const int64_t ys = int64_t(y) * SUB + HALF;
        int64_t xl = px0, xr = px1;
        for (int k = 0; k < 3; ++k) {
            // Inside when A * SUB * x + rowOffset >= 0: solve for the span's ends exactly.
            const int64_t rowOffset = A[k] * HALF + B[k] * ys + C[k] - bias[k];
            const int64_t a = A[k] * SUB;
            if (a > 0)
                xl = std::max(xl, CeilDiv(-rowOffset, a));
            else if (a < 0)
                xr = std::min(xr, FloorDiv(rowOffset, -a));
            else if (rowOffset < 0)
                xr = xl - 1;
        }
        if (xl > xr) continue;
        const int count = int(xr - xl + 1);
        uint8_t* dst = pixels + size_t(y) * stride + size_t(xl) * 4;
        if (solid) {
            FillSolid(dst, count, solidPacked);
            continue;
        }

        const int64_t xs = xl * SUB + HALF;
        double e[3];
        for (int k = 0; k < 3; ++k) e[k] = double(A[k] * xs + B[k] * ys + C[k]) * invArea;
        Attrs start;
        for (int i = 0; i < ATTRS; ++i)
            start.value[i] = int64_t(std::floor(f[0][i] * e[0] + f[1][i] * e[1] + f[2][i] * e[2] + 0.5));

        if (tex)
            FillTextured(dst, count, start, step, *tex, flat, smooth);
        else if (smooth)
            SmoothSpan(dst, count, start, step);
        else
            TranslucentSpan(dst, count, flat);
    }
}

// Sutherland-Hodgman against one side of the guard square; attributes follow linearly.
int ClipPolygon(const Vert* in, int n, Vert* out, int axis, double limit, bool keepBelow) {
    auto coord = [axis](const Vert& p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](const Vert& p) { return keepBelow ? coord(p) <= limit : coord(p) >= limit; };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vert& p = in[i];
        const Vert& q = in[(i + 1) % n];
        const bool pin = inside(p), qin = inside(q);
        if (pin) out[m++] = p;
        if (pin != qin) {
            const double t = (limit - coord(p)) / (coord(q) - coord(p));
            const float tf = float(t);
            Vert r;
            r.x = p.x + (q.x - p.x) * t;
            r.y = p.y + (q.y - p.y) * t;
            if (axis == 0) r.x = limit; else r.y = limit;
            r.r = p.r + (q.r - p.r) * tf;
            r.g = p.g + (q.g - p.g) * tf;
            r.b = p.b + (q.b - p.b) * tf;
            r.a = p.a + (q.a - p.a) * tf;
            r.u = p.u + (q.u - p.u) * tf;
            r.v = p.v + (q.v - p.v) * tf;
            out[m++] = r;
        }
    }
    return m;
}

}  // namespace

RasterTexture RasterTexture::FromImage(const Bitmap& image) {
    RasterTexture t;
    t.Assign(image);
    return t;
}

void RasterTexture::Assign(const Bitmap& image) {
    width = image.Width();
    height = image.Height();
    stride = 0;
    if (image.Empty()) {
        texels.clear();
        return;
    }
    stride = width + 2;
    texels.resize(size_t(stride) * size_t(height + 2));
    for (int y = -1; y <= height; ++y) {
        const uint8_t* src = image.Data() + size_t(std::clamp(y, 0, height - 1)) * image.Stride();
        uint32_t* row = &texels[size_t(y + 1) * size_t(stride)];
        for (int x = -1; x <= width; ++x) {
            const uint8_t* p = src + size_t(std::clamp(x, 0, width - 1)) * 4;
            row[x + 1] = pixel::Premultiply(p[0], p[1], p[2], p[3]);
        }
    }
}

bool RasterizeTriangle(Bitmap& target, const PixelBox& box, const DrawVertex& a, const DrawVertex& b,
                       const DrawVertex& c, const RasterTexture* texture) {
    for (const DrawVertex* d : {&a, &b, &c})
        if (!std::isfinite(d->position.x) || !std::isfinite(d->position.y)) return false;
    if (box.Empty()) return true;
    if (texture && (texture->width <= 0 || texture->height <= 0)) texture = nullptr;

    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    if (maxX < float(box.x0) || minX > float(box.x1) || maxY < float(box.y0) || minY > float(box.y1)) return true;

    const Vert v0 = ToVert(a), v1 = ToVert(b), v2 = ToVert(c);
    if (minX >= -GUARD && maxX <= GUARD && minY >= -GUARD && maxY <= GUARD) {
        RasterizeSnapped(target, box, v0, v1, v2, texture);
        return true;
    }
    // A triangle gains at most one corner per side it is cut by.
    Vert polyA[8] = {v0, v1, v2}, polyB[8];
    int n = 3;
    n = ClipPolygon(polyA, n, polyB, 0, -GUARD, false);
    n = ClipPolygon(polyB, n, polyA, 0, GUARD, true);
    n = ClipPolygon(polyA, n, polyB, 1, -GUARD, false);
    n = ClipPolygon(polyB, n, polyA, 1, GUARD, true);
    for (int i = 1; i + 1 < n; ++i) RasterizeSnapped(target, box, polyA[0], polyA[i], polyA[i + 1], texture);
    return true;
}

}  // namespace bs
