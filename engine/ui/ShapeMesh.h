#pragma once
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Affine2D.h"
#include "engine/ui/Sprite.h"

namespace bs {

// Triangles for filled shapes given in node-local units, mapped to window pixels. UVs span the rect
// with (0, 0) at its top-left, the way textures are stored.
namespace ShapeMesh {

void AddRect(DrawList& out, const Rect& r, const Affine2D& toWindow, Color color);
// An ellipse inscribed in r; segments follow its size on screen so curves stay smooth.
void AddEllipse(DrawList& out, const Rect& r, const Affine2D& toWindow, Color color);
// radius in local units, clamped to half the shorter side.
void AddRoundedRect(DrawList& out, const Rect& r, float radius, const Affine2D& toWindow, Color color);
void AddShape(DrawList& out, ShapeKind kind, const Rect& r, float radius, const Affine2D& toWindow, Color color);

// Segments for a quarter turn of a curve this many window pixels in radius.
int QuarterSegments(float radiusPixels);

}  // namespace ShapeMesh
}  // namespace bs
