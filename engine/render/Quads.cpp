/*
 * Builds rectangles as four-corner quads in a DrawList, setting the texture first; both functions
 * list the corners in the same order, each paired with its own corner of `uv`.
 */
#include "engine/render/Quads.h"

#include <cmath>

namespace bs {

void AddRectQuad(DrawList& list, TextureId texture, const Rect& rect, Color color, const Rect& uv) {
    list.SetTexture(texture);
    const Vector2 p0 = rect.min(), p1 = rect.max(), t0 = uv.min(), t1 = uv.max();
    list.AddQuad({{p0.x, p0.y}, color, {t0.x, t0.y}}, {{p1.x, p0.y}, color, {t1.x, t0.y}},
                 {{p1.x, p1.y}, color, {t1.x, t1.y}}, {{p0.x, p1.y}, color, {t0.x, t1.y}});
}

void AddRotatedQuad(DrawList& list, TextureId texture, Vector2 center, Vector2 size, float radians, Color color,
                    Vector2 scale, const Rect& uv) {
    list.SetTexture(texture);
    const float c = std::cos(radians), s = std::sin(radians);
    // A negative scale swaps opposite corners while their uvs stay put, so the picture is
    // mirrored.
    const Vector2 half{size.x * scale.x * 0.5f, size.y * scale.y * 0.5f};
    // Turns an offset about the centre: at a quarter turn (c = 0, s = 1) the offset (1, 0) becomes
    // (0, 1), from right to below.
    auto corner = [&](float dx, float dy) {
        return Vector2{center.x + dx * c - dy * s, center.y + dx * s + dy * c};
    };
    const Vector2 t0 = uv.min(), t1 = uv.max();
    list.AddQuad({corner(-half.x, -half.y), color, {t0.x, t0.y}}, {corner(half.x, -half.y), color, {t1.x, t0.y}},
                 {corner(half.x, half.y), color, {t1.x, t1.y}}, {corner(-half.x, half.y), color, {t0.x, t1.y}});
}

}  // namespace bs
