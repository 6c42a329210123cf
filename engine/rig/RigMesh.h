#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/rig/RigData.h"

namespace bs {

// Fills shape.vertices / uvs / indices from its authored values. Returns an empty string, or why
// the shape cannot be drawn (e.g. a self-intersecting polygon).
std::string BuildShapeMesh(RigShape& shape);

// Ear-clipping triangulation of a simple polygon (either winding; collinear points allowed).
// Appends triangles as indices into points; returns false when the outline crosses itself.
bool TriangulatePolygon(const std::vector<Vector2>& points, std::vector<uint32_t>& indices);

// Segments used for a quarter of a rounded rect corner.
constexpr int RIG_CORNER_SEGMENTS = 6;
// Ellipse segments when the file gives none.
constexpr int RIG_DEFAULT_ELLIPSE_SEGMENTS = 32;

}  // namespace bs
