/*
 * Turns vector shapes into blended pixels. Fill cuts a shape's outline into edges, finds where
 * they cross each sub-scanline, sums how much of every pixel in the row is covered, and hands
 * colour and coverage to Blend. Pixels stay premultiplied until ToRgba8 divides the alpha back out
 * for export. The two one-row buffers are scratch space shared by all fills, so one canvas must
 * not be filled from two threads at once.
 */
#include "tools/sprites/Canvas.h"

#include <algorithm>
#include <cmath>

namespace bs::sprites {

Canvas::Canvas(int width, int height, Color background)
    : _width(width),
      _height(height),
      _pixels(size_t(width) * size_t(height), Premultiply(background)),
      _cover(size_t(width) + 2, 0.0f),
      _delta(size_t(width) + 2, 0.0f) {}

// There is no bounds check, so callers must keep x and y inside the picture. With src.a 0.5 and
// alpha 0.5, k is 0.75: three quarters of the old pixel shows through.
void Canvas::Blend(int x, int y, const Color& src, float alpha) {
    Color& d = _pixels[size_t(y) * size_t(_width) + size_t(x)];
    const float k = 1 - src.a * alpha;
    d.r = src.r * alpha + d.r * k;
    d.g = src.g * alpha + d.g * k;
    d.b = src.b * alpha + d.b * k;
    d.a = src.a * alpha + d.a * k;
}

void Canvas::FillAll(const Paint& paint, float opacity) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) Blend(x, y, paint.At(float(x) + 0.5f, float(y) + 0.5f), opacity);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
    if (shape.Empty() || opacity <= 0) return;
    float minX, minY, maxX, maxY;
    shape.Bounds(minX, minY, maxX, maxY);
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(_width - 1, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(_height - 1, int(std::ceil(maxY)));
    if (x0 > x1 || y0 > y1) return;

    struct Edge {
        float x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (const auto& c : shape.Contours())
        for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            Vector2 a = c[j], b = c[i];
            // A level edge adds no crossing and would divide by zero in the x interpolation below.
            if (a.y == b.y) continue;
            if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
            else edges.push_back({b.x, b.y, a.x, a.y, -1});
        }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    struct Crossing {
        float x;
        int dir;
    };
    std::vector<Crossing> crossings;
    const float weight = 1.0f / SUBSAMPLES;
    const Color solid = paint.IsSolid() ? paint.At(0, 0) : Color{};
    for (int py = y0; py <= y1; ++py) {
        std::fill(_cover.begin() + x0, _cover.begin() + x1 + 2, 0.0f);
        std::fill(_delta.begin() + x0, _delta.begin() + x1 + 2, 0.0f);
        bool any = false;
        for (int s = 0; s < SUBSAMPLES; ++s) {
            const float y = float(py) + (float(s) + 0.5f) * weight;
            crossings.clear();
            for (const auto& e : edges) {
                if (e.y0 > y) break;
                // Edges are half-open in y, so a vertex joining two edges that run the same way
                // gives one crossing, not two.
                if (y >= e.y1) continue;
                float x = e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0);
                crossings.push_back({x, e.dir});
            }
            if (crossings.size() < 2) continue;
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
            // Nonzero rule: directions 1, 1, -1, -1 sum to 1, 2, 1 and fill one solid span, while
            // 1, -1, 1, -1 drop to 0 in the middle and leave a gap.
            int winding = 0;
            for (size_t k = 0; k + 1 < crossings.size(); ++k) {
                winding += crossings[k].dir;
                if (winding == 0) continue;
                // Covered from crossings[k].x to crossings[k+1].x on this sub-scanline.
                float xa = std::clamp(crossings[k].x, float(x0), float(x1 + 1));
                float xb = std::clamp(crossings[k + 1].x, float(x0), float(x1 + 1));
                if (xb <= xa) continue;
                any = true;
                int ia = int(xa), ib = int(xb);
                if (ia == ib) {
                    _cover[size_t(ia)] += (xb - xa) * weight;
                } else {
                    // With weight 0.25, a span from 2.25 to 5.5 adds 0.1875 to pixel 2 and 0.125
                    // to pixel 5. _delta gets +0.25 at 3 and -0.25 at 5, which the running sum
                    // turns into 0.25 for pixels 3 and 4.
                    _cover[size_t(ia)] += (float(ia + 1) - xa) * weight;
                    _delta[size_t(ia + 1)] += weight;
                    _delta[size_t(ib)] -= weight;
                    // A span clamped to the right limit ends at x1 + 1, where no pixel is painted.
                    if (ib <= x1) _cover[size_t(ib)] += (xb - float(ib)) * weight;
                }
            }
        }
        if (!any) continue;
        float run = 0;
        for (int px = x0; px <= x1; ++px) {
            run += _delta[size_t(px)];
            float c = std::min(1.0f, _cover[size_t(px)] + run);
            if (c <= 1e-4f) continue;
            Blend(px, py, paint.IsSolid() ? solid : paint.At(float(px) + 0.5f, float(py) + 0.5f), c * opacity);
        }
    }
}

Color Canvas::PixelAt(int x, int y) const { return _pixels[size_t(y) * size_t(_width) + size_t(x)]; }

std::vector<uint8_t> Canvas::ToRgba8() const {
    std::vector<uint8_t> out(_pixels.size() * 4);
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < _pixels.size(); ++i) {
        const Color& p = _pixels[i];
        uint8_t a = q(p.a);
        // The skip also keeps the division below from meeting a zero alpha.
        if (a == 0) continue;  // fully clear pixels stay 0,0,0,0: smaller files
        float inv = 1.0f / p.a;
        out[4 * i] = q(p.r * inv);
        out[4 * i + 1] = q(p.g * inv);
        out[4 * i + 2] = q(p.b * inv);
        out[4 * i + 3] = a;
    }
    return out;
}

}  // namespace bs::sprites
