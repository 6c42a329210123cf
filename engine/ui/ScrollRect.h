#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/EnumRange.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace bs {

// A scroll view: dragging moves the content (its anchored position) with the pointer, on the
// enabled axes; after the release it coasts (inertia), springs back into range (Elastic) or stays
// inside it (Clamped). The allowed range keeps the viewport covered by the content; content
// smaller than the viewport stays put around its pivot. Velocity is in content-parent units
// (UI units) per second and may be set by code to fling it.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<Node> content;
    Ref<Node> viewport;  // empty: this node
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    Vector2 velocity{};

    Node* Viewport() const;
    bool IsDragging() const { return _dragging; }
    void StopMovement() { velocity = {}; }
    // Moves the content by delta as if it had stood there all along: a drag in progress carries on
    // from the new place, and the move is not measured as speed.
    void OffsetContent(Vector2 delta);
    // The content's bounds and the view's, in the viewport's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // How far the content must move (viewport space) to be back in range after moving by delta.
    Vector2 CalculateOffset(Vector2 delta) const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Describe(ComponentTypeBuilder<ScrollRect>& t);

private:
    bool PointerInContentParent(const PointerEventData& e, Vector2& out) const;
    // Converts between the viewport's space and the content parent's (they differ only when the
    // content is not a direct child of the viewport).
    Vector2 ViewToParent(Vector2 v) const;
    Vector2 ParentToView(Vector2 v) const;
    void SetContentAnchoredPosition(Vector2 position);

    bool _dragging = false;
    Vector2 _pointerStart{};
    Vector2 _contentStart{};
    Vector2 _previousPosition{};
    bool _hasPrevious = false;
};

constexpr EnumRange FieldRange(ScrollRect::MovementType) { return {0, 2}; }

}  // namespace bs
