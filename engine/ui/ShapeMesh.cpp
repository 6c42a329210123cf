/*
 * Builds triangles for rectangles, ellipses and rounded rectangles and appends them to a draw
 * list. Points are worked out in local units, and Vertex maps each one to the window and derives
 * its UV from its place in the rect. Curved shapes first fill an outline array on the stack, with
 * a segment count taken from their on-screen radius, and AddFan then joins it to the centre.
 * AddShape picks the builder by kind.
 */
#include "engine/ui/ShapeMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace bs::ShapeMesh {
namespace {

DrawVertex Vertex(const Rect& r, Vector2 local, const Affine2D& m, Color color) {
    float u = r.width != 0 ? (local.x - r.x) / r.width : 0;
    // Local y grows upwards while v grows downwards, hence the flip: with y = 0 and height 10, a
    // point at y = 10 gets v = 0. A rect without height gets v = 0 instead of a division by zero.
    float v = r.height != 0 ? 1 - (local.y - r.y) / r.height : 0;
    return {m.Apply(local), color, {u, v}};
}

// A convex outline as a fan around its centre.
void AddFan(DrawList& out, const Rect& r, Vector2 centre, const Vector2* outline, int count, const Affine2D& m,
            Color color) {
    out.SetTexture(0);
    uint32_t hub = out.AddVertex(Vertex(r, centre, m, color));
    uint32_t first = out.AddVertex(Vertex(r, outline[0], m, color));
    uint32_t prev = first;
    for (int i = 1; i < count; ++i) {
        uint32_t cur = out.AddVertex(Vertex(r, outline[i], m, color));
        out.AddTriangle(hub, prev, cur);
        prev = cur;
    }
    // Closes the ring from the last outline point back to the first, so the outline must not
    // repeat its start.
    out.AddTriangle(hub, prev, first);
}

// Also sizes the outline arrays below, so the clamp in QuarterSegments is what keeps their writes
// in bounds.
constexpr int MAX_QUARTER = 32;

}  // namespace

int QuarterSegments(float radiusPixels) {
    // About one segment per 4 pixels of arc, never fewer than 4 per quarter.
    int n = int(std::ceil(radiusPixels * PI * 0.5f / 4.0f));
    // A radius of 20 pixels has a quarter arc of about 31.4, which gives 7.85 and so 8 segments.
    return std::clamp(n, 4, MAX_QUARTER);
}

void AddRect(DrawList& out, const Rect& r, const Affine2D& m, Color color) {
    out.SetTexture(0);
    Vector2 lo = r.min(), hi = r.max();
    out.AddQuad(Vertex(r, {lo.x, hi.y}, m, color), Vertex(r, {hi.x, hi.y}, m, color), Vertex(r, {hi.x, lo.y}, m, color),
                Vertex(r, {lo.x, lo.y}, m, color));
}

void AddEllipse(DrawList& out, const Rect& r, const Affine2D& m, Color color) {
    float rx = r.width * 0.5f, ry = r.height * 0.5f;
    float pixels = std::max(std::fabs(rx) * m.ScaleX(), std::fabs(ry) * m.ScaleY());
    int n = QuarterSegments(pixels) * 4;
    Vector2 outline[MAX_QUARTER * 4];
    Vector2 c = r.center();
    for (int i = 0; i < n; ++i) {
        float a = 2 * PI * float(i) / float(n);
        outline[i] = {c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
    }
    AddFan(out, r, c, outline, n, m, color);
}

void AddRoundedRect(DrawList& out, const Rect& r, float radius, const Affine2D& m, Color color) {
    // A 200 by 80 rect allows a radius of at most 40, so opposite arcs meet but never cross.
    float rad = std::min(radius, 0.5f * std::min(std::fabs(r.width), std::fabs(r.height)));
    if (rad <= 0) {
        AddRect(out, r, m, color);
        return;
    }
    int q = QuarterSegments(rad * std::max(m.ScaleX(), m.ScaleY()));
    // Each corner stores both ends of its arc, q + 1 points. The straight sides come from joining
    // one arc's end to the next one's start.
    Vector2 outline[(MAX_QUARTER + 1) * 4];
    int n = 0;
    // Corner centres counter-clockwise from bottom-right; each arc covers its quarter turn.
    Vector2 lo = r.min(), hi = r.max();
    const Vector2 centres[4] = {
        {hi.x - rad, lo.y + rad}, {hi.x - rad, hi.y - rad}, {lo.x + rad, hi.y - rad}, {lo.x + rad, lo.y + rad}};
    for (int corner = 0; corner < 4; ++corner) {
        // The corners start at -90, 0, 90 and 180 degrees, matching the order of the centres.
        float start = -PI * 0.5f + corner * PI * 0.5f;
        for (int i = 0; i <= q; ++i) {
            float a = start + PI * 0.5f * float(i) / float(q);
            outline[n++] = {centres[corner].x + rad * std::cos(a), centres[corner].y + rad * std::sin(a)};
        }
    }
    AddFan(out, r, r.center(), outline, n, m, color);
}

void AddShape(DrawList& out, ShapeKind kind, const Rect& r, float radius, const Affine2D& m, Color color) {
    switch (kind) {
        case ShapeKind::Rect:
            AddRect(out, r, m, color);
            return;
        case ShapeKind::Ellipse:
            AddEllipse(out, r, m, color);
            return;
        case ShapeKind::RoundedRect:
            AddRoundedRect(out, r, radius, m, color);
            return;
    }
    // Reached only when kind holds a value outside the enum.
    AddRect(out, r, m, color);
}

}  // namespace bs::ShapeMesh
