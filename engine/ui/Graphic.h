#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawList.h"
#include "engine/ui/UiDrawContext.h"

namespace bs {

class Camera;
class UiView;

// Something a canvas draws and the pointer can hit: Image, Text and the rig renderer.
// The colour is the authored one; the tint is a run-time multiplier that buttons use for their
// pressed and disabled looks, so tweens of the colour and the press look do not fight.
class Graphic : public Component {
public:
    bs::Color Color() const { return _color; }
    bs::Color GetColor() const { return _color; }
    void SetColor(bs::Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }
    bs::Color Tint() const { return _tint; }
    void SetTint(bs::Color tint) { _tint = tint; }
    // Colour times tint times the group alpha: what the vertices carry.
    bs::Color DrawColor(float groupAlpha) const;

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // Appends this graphic's triangles (window pixels) to out.
    virtual void Emit(DrawList& out, const UiDrawContext& ctx) const = 0;

    // Whether the screen point (pixels, bottom-left origin) falls inside the node's rect as the
    // camera sees it; works for rotated, scaled and mirrored nodes.
    bool ContainsScreenPoint(Vector2 screenPoint, const Camera& camera) const;
    bool ContainsScreenPoint(Vector2 screenPoint, const UiView& view) const;

    // Scene-file fields shared by every graphic.
    template <class T>
    static void DescribeGraphic(ComponentTypeBuilder<T>& t) {
        t.Field("color", &Graphic::_color).Field("raycastTarget", &Graphic::_raycastTarget);
    }

protected:
    bs::Color _color{1, 1, 1, 1};
    bs::Color _tint{1, 1, 1, 1};
    bool _raycastTarget = true;
};

}  // namespace bs
