#pragma once
#include <vector>

#include "engine/math/Vector2.h"

namespace bs::sprites {

// A filled region in pixel coordinates (origin top-left, y down): closed contours, filled by the
// non-zero rule. Outer contours are stored one way round and holes the other, so overlapping parts
// join and holes cut through.
class Shape {
public:
    Shape() = default;

    Shape& AddContour(std::vector<Vector2> points, bool hole = false);
    Shape& Add(const Shape& other);  // union (holes stay holes)
    Shape& AddHole(const Shape& other);  // every contour of `other` cut out of this shape

    static Shape Rect(float x, float y, float w, float h);
    static Shape RoundedRect(float x, float y, float w, float h, float radius);
    static Shape Ellipse(float cx, float cy, float rx, float ry);
    static Shape Circle(float cx, float cy, float r) { return Ellipse(cx, cy, r, r); }
    static Shape Polygon(std::vector<Vector2> points) { return Shape().AddContour(std::move(points)); }
    static Shape Star(float cx, float cy, float outer, float inner, int points, float rotation = 0);
    // A thick line through the points with round ends and joins.
    static Shape Stroke(const std::vector<Vector2>& points, float width);
    // The band between two rounded rectangles: a frame.
    static Shape RoundedFrame(float x, float y, float w, float h, float radius, float thickness);

    // Rotates (radians, clockwise on screen) and scales about a pivot, then moves.
    Shape Transformed(Vector2 pivot, float rotation, Vector2 scale = {1, 1}, Vector2 offset = {0, 0}) const;

    const std::vector<std::vector<Vector2>>& Contours() const { return _contours; }
    bool Empty() const { return _contours.empty(); }
    // min.x, min.y, max.x, max.y of all points.
    void Bounds(float& minX, float& minY, float& maxX, float& maxY) const;

private:
    std::vector<std::vector<Vector2>> _contours;
};

// Curves flattened to points: enough segments that no chord strays a tenth of a pixel.
std::vector<Vector2> QuadraticCurve(Vector2 a, Vector2 control, Vector2 b);
std::vector<Vector2> CubicCurve(Vector2 a, Vector2 c1, Vector2 c2, Vector2 b);
// Points along an arc of an ellipse from angle a0 to a1 (radians, y down).
std::vector<Vector2> Arc(float cx, float cy, float rx, float ry, float a0, float a1);

}  // namespace bs::sprites
