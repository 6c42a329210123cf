#pragma once
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"

namespace bs {

// Appends an axis-aligned textured (or, with texture 0, flat) rectangle in window pixels.
void AddRectQuad(DrawList& list, TextureId texture, const Rect& rect, Color color, const Rect& uv = {0, 0, 1, 1});

// Appends a rectangle of `size` centred on `center`, turned by `radians` (clockwise on screen, as y points down)
// and scaled by `scale`.
void AddRotatedQuad(DrawList& list, TextureId texture, Vector2 center, Vector2 size, float radians, Color color,
                    Vector2 scale = {1, 1}, const Rect& uv = {0, 0, 1, 1});

}  // namespace bs
