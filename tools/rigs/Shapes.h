#pragma once
#include <vector>

#include "engine/math/Vector2.h"

namespace bs::rigs {

// Outline points for polygons, counter-clockwise.

// An ellipse turned by rotationDeg; a partial sweep (fromDeg..toDeg) closes with a straight chord.
std::vector<Vector2> EllipsePoints(Vector2 center, Vector2 radii, float rotationDeg, int segments, float fromDeg = 0,
                                   float toDeg = 360);
// An ellipse narrower at the top and wider at the bottom by `taper`.
std::vector<Vector2> PearPoints(Vector2 center, Vector2 radii, float taper, int segments);
// A pointed leaf from `base`, `length` long, pointing along angleDeg.
std::vector<Vector2> LeafPoints(Vector2 base, float length, float width, float angleDeg);
// A straight band from a to b, `width` wide (flat ends).
std::vector<Vector2> BandPoints(Vector2 a, Vector2 b, float width);
// A band winding outwards from radius r0 to r1 over `turns`, its width shrinking towards the middle.
std::vector<Vector2> SpiralPoints(Vector2 center, float r0, float r1, float width, float turns, int steps);
// Points turned by degrees about pivot, then moved by offset.
std::vector<Vector2> Transformed(std::vector<Vector2> points, float degrees, Vector2 pivot = {}, Vector2 offset = {});

}  // namespace bs::rigs
