#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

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

uint32_t Sample(const RasterTexture& t, int64_t u, int64_t v) {
    u = std::clamp<int64_t>(u, -(int64_t(1) << FIX_BITS), int64_t(t.width) << FIX_BITS);
    v = std::clamp<int64_t>(v, -(int64_t(1) << FIX_BITS), int64_t(t.height) << FIX_BITS);
    const int ux = int(u >> (FIX_BITS - 8)), vy = int(v >> (FIX_BITS - 8));  // texels * 256
    const int ix = ux >> 8, iy = vy >> 8;
    const uint32_t fx = uint32_t(ux & 255), fy = uint32_t(vy & 255);
    const int x0 = std::clamp(ix, 0, t.width - 1), x1 = std::clamp(ix + 1, 0, t.width - 1);
    const int y0 = std::clamp(iy, 0, t.height - 1), y1 = std::clamp(iy + 1, 0, t.height - 1);
    const uint32_t* row0 = &t.texels[size_t(y0) * size_t(t.width)];
    if ((fx | fy) == 0) return row0[x0];  // texel-aligned (text drawn 1:1)
    const uint32_t* row1 = &t.texels[size_t(y1) * size_t(t.width)];
    return pixel::Lerp(pixel::Lerp(row0[x0], row0[x1], fx), pixel::Lerp(row1[x0], row1[x1], fx), fy);
}

// A triangle's single colour: straight, and premultiplied for modulating premultiplied texels.
struct FlatColor {
    uint32_t r, g, b, a;
    uint32_t pr, pg, pb;
    bool white;
};

template <bool TEXTURED, bool SMOOTH>
void FillSpan(uint8_t* dst, int count, Attrs s, const Attrs& d, const RasterTexture* tex, const FlatColor& flat) {
    for (int i = 0; i < count; ++i, dst += 4) {
        if constexpr (TEXTURED) {
            uint32_t pr = flat.pr, pg = flat.pg, pb = flat.pb, ca = flat.a;
            if constexpr (SMOOTH) {
                ca = Channel(s.value[AA]);
                pr = pixel::Div255(Channel(s.value[AR]) * ca);
                pg = pixel::Div255(Channel(s.value[AG]) * ca);
                pb = pixel::Div255(Channel(s.value[AB]) * ca);
            }
            const uint32_t t = Sample(*tex, s.value[AU], s.value[AV]);
            if (!SMOOTH && flat.white) {
                pixel::BlendOver(dst, pixel::R(t), pixel::G(t), pixel::B(t), pixel::A(t));
            } else {
                pixel::BlendOver(dst, pixel::Div255(pixel::R(t) * pr), pixel::Div255(pixel::G(t) * pg),
                                 pixel::Div255(pixel::B(t) * pb), pixel::Div255(pixel::A(t) * ca));
            }
            s.value[AU] += d.value[AU];
            s.value[AV] += d.value[AV];
        } else if constexpr (SMOOTH) {
            pixel::BlendOverStraight(dst, Channel(s.value[AR]), Channel(s.value[AG]), Channel(s.value[AB]),
                                     Channel(s.value[AA]));
        } else {
            pixel::BlendOverStraight(dst, flat.r, flat.g, flat.b, flat.a);
        }
        if constexpr (SMOOTH)
            for (int k = AR; k <= AA; ++k) s.value[k] += d.value[k];
    }
}

// An opaque flat rectangle row needs no blending at all.
void FillSolid(uint8_t* dst, int count, uint32_t packed) {
    for (int i = 0; i < count; ++i) std::memcpy(dst + 4 * i, &packed, 4);
}

void RasterizeSnapped(Image& target, const PixelBox& box, const Vert& v0, const Vert& v1, const Vert& v2,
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

        if (tex) {
            if (smooth)
                FillSpan<true, true>(dst, count, start, step, tex, flat);
            else
                FillSpan<true, false>(dst, count, start, step, tex, flat);
        } else {
            if (smooth)
                FillSpan<false, true>(dst, count, start, step, tex, flat);
            else
                FillSpan<false, false>(dst, count, start, step, tex, flat);
        }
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

RasterTexture RasterTexture::FromImage(const Image& image) {
    RasterTexture t;
    t.width = image.Width();
    t.height = image.Height();
    t.texels.resize(size_t(t.width) * size_t(t.height));
    const uint8_t* p = image.Data();
    for (size_t i = 0; i < t.texels.size(); ++i, p += 4) t.texels[i] = pixel::Premultiply(p[0], p[1], p[2], p[3]);
    return t;
}

bool RasterizeTriangle(Image& target, const PixelBox& box, const DrawVertex& a, const DrawVertex& b,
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
