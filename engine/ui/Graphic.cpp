#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/ui/UiView.h"

namespace bs {

bs::Color Graphic::DrawColor(float groupAlpha) const {
    bs::Color c = _color * _tint;
    c.a *= groupAlpha;
    return c;
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint, const Camera& camera) const {
    return ContainsScreenPoint(screenPoint, UiView::Of(&camera));
}

bool Graphic::ContainsScreenPoint(Vector2 p, const UiView& view) const {
    const Node* node = GetNode();
    if (!node) return false;
    // The rect seen through an orthographic camera is a parallelogram: invert the map and test the
    // point in the node's own rect. Edge-on (no area on screen) never hits.
    Affine2D m = view.NodeToScreen(*node);
    Rect r = node->GetRect();
    float det = m.Determinant();
    // Less than a thousandth of a pixel on screen: edge-on or squashed flat.
    if (std::fabs(det * r.width * r.height) < 1e-3f) return false;
    float x = p.x - m.tx, y = p.y - m.ty;
    Vector2 local{(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
    // A hair of tolerance so a point on a shared edge hits the top-most of the two neighbours.
    const float EPS = 1e-4f * std::max(1.0f, std::max(std::fabs(r.width), std::fabs(r.height)));
    return local.x >= r.x - EPS && local.x <= r.x + r.width + EPS && local.y >= r.y - EPS &&
           local.y <= r.y + r.height + EPS;
}

}  // namespace bs
