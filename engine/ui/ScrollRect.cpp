/*
 * Scrolls a content node behind a viewport by changing its anchored position. During a drag the
 * content follows the pointer from where both stood at the start, while LateUpdate measures the
 * speed. After the release LateUpdate uses that velocity to coast, or springs the content back to
 * an edge. Limits are worked out in the viewport's space but positions live in the content's
 * parent space, so ViewToParent and ParentToView convert between the two.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollMath.h"
#include "engine/ui/UiView.h"

namespace bs {
namespace {

float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

Node* ScrollRect::Viewport() const {
    Node* v = viewport.Get();
    return v ? v : GetNode();
}

Rect ScrollRect::ViewBounds() const {
    Node* view = Viewport();
    return view ? view->GetRect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    Node* c = content.Get();
    Node* view = Viewport();
    if (!c || !view) return {};
    // Taking the box around all four transformed corners keeps the bounds right for scaled or
    // rotated content.
    Matrix4x4 toView = view->WorldToLocal() * c->LocalToWorld();
    Rect r = c->GetRect();
    Vector2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vector2 p : corners) {
        Vector3 q = toView.MultiplyPoint({p.x, p.y, 0});
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Content smaller than the view counts as view-sized, anchored on its pivot side, so it rests
    // where its pivot puts it instead of being pushed to an edge.
    Rect view_ = ViewBounds();
    Vector2 size = hi - lo;
    Vector2 centre = (lo + hi) * 0.5f;
    Vector2 pivot = c->Pivot();
    Vector2 excess = view_.size() - size;
    if (excess.x > 0) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = view_.width;
    }
    if (excess.y > 0) {
        // With a view from 0 to 100 and content from 60 to 100 with pivot y 1, the excess is 60
        // and the centre moves from 80 to 50. The bounds become 0 to 100, so the content rests at
        // the top.
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = view_.height;
    }
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Returns the correction, in view space, that would bring the content back to its limits after a
// move by delta; zero means it is within them. With a view from 0 to 100 and content from 0 to
// 300, a delta of 20 on x gives -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Rect cb = ContentBounds();
    Rect vb = ViewBounds();
    Vector2 lo = cb.min(), hi = cb.max();
    if (horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        if (lo.x > vb.x)
            offset.x = vb.x - lo.x;
        else if (hi.x < vb.x + vb.width)
            offset.x = vb.x + vb.width - hi.x;
    }
    if (vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        // A list read from the top keeps its top edge in view first.
        if (hi.y < vb.y + vb.height)
            offset.y = vb.y + vb.height - hi.y;
        else if (lo.y > vb.y)
            offset.y = vb.y - lo.y;
    }
    return offset;
}

// Converts a displacement, not a point: MultiplyVector leaves translation out. For content without
// a parent, world space stands in for the parent's.
Vector2 ScrollRect::ViewToParent(Vector2 v) const {
    Node* c = content.Get();
    Node* view = Viewport();
    if (!c || !view || c->Parent() == view) return v;
    Vector3 world = view->LocalToWorld().MultiplyVector({v.x, v.y, 0});
    return c->Parent() ? c->Parent()->WorldToLocal().MultiplyVector(world).xy() : world.xy();
}

Vector2 ScrollRect::ParentToView(Vector2 v) const {
    Node* c = content.Get();
    Node* view = Viewport();
    if (!c || !view || c->Parent() == view) return v;
    Vector3 world = c->Parent() ? c->Parent()->LocalToWorld().MultiplyVector({v.x, v.y, 0}) : Vector3{v.x, v.y, 0};
    return view->WorldToLocal().MultiplyVector(world).xy();
}

// The pointer is measured in the parent's space because that stays still while the content
// scrolls; the content's own space would move along with the drag.
bool ScrollRect::PointerInContentParent(const PointerEventData& e, Vector2& out) const {
    Node* c = content.Get();
    if (!c) return false;
    UiView view = UiView::Of(e.camera);
    if (Node* parent = c->Parent()) return view.ScreenToNodeLocal(*parent, e.position, out);
    // A root content moves in world units on its own z plane.
    Vector3 origin = view.ScreenToWorld(e.position, 0);
    Vector3 dir = view.Forward();
    if (std::fabs(dir.z) < 1e-8f) return false;
    // Distance along the view ray to the content's plane: from z -10 with direction z 1 to a plane
    // at z 0, t is 10. A ray parallel to the plane was rejected above.
    float t = (c->Position().z - origin.z) / dir.z;
    out = (origin + dir * t).xy();
    return true;
}

// Callers must have checked that content exists. A locked axis keeps its current value, and an
// unchanged position is not written.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    Node* c = content.Get();
    Vector2 current = c->AnchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) c->SetAnchoredPosition(position);
}

void ScrollRect::OffsetContent(Vector2 delta) {
    Node* c = content.Get();
    if (!c) return;
    c->SetAnchoredPosition(c->AnchoredPosition() + delta);
    // Shifting the drag origin and the last measured position by the same amount lets a drag go on
    // without a jump and keeps the shift out of the measured velocity.
    _contentStart += delta;
    _previousPosition += delta;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    if (IsActiveAndEnabled()) velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !content) return;
    // The start is taken here and not at the press, so the distance travelled to reach the drag
    // threshold does not make the content jump.
    if (!PointerInContentParent(e, _pointerStart)) return;
    _contentStart = content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || !IsActiveAndEnabled() || !content) return;
    Vector2 cursor;
    if (!PointerInContentParent(e, cursor)) return;
    // Computed from the start of the drag, not added up from event to event, so corrections at the
    // edges do not accumulate.
    Vector2 position = _contentStart + (cursor - _pointerStart);
    if (!horizontal) position.x = content->AnchoredPosition().x;
    if (!vertical) position.y = content->AnchoredPosition().y;
    // Past the edge an elastic view follows the finger less and less; a clamped one stops.
    Vector2 offset = CalculateOffset(ParentToView(position - content->AnchoredPosition()));
    if (movementType == MovementType::Elastic) {
        Rect vb = ViewBounds();
        // Only part of the correction is kept. With a view 100 wide and a pull 100 past the edge,
        // RubberDelta gives about 35.5, so the content ends up that far out.
        if (offset.x != 0) offset.x -= ScrollMath::RubberDelta(offset.x, vb.width);
        if (offset.y != 0) offset.y -= ScrollMath::RubberDelta(offset.y, vb.height);
    }
    position += ViewToParent(offset);
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnEnable() {
    // A move made while disabled must not count as speed in the first drag measurement.
    if (Node* c = content.Get()) _previousPosition = c->AnchoredPosition();
}

void ScrollRect::OnDisable() {
    _dragging = false;
    velocity = {};
}

void ScrollRect::LateUpdate() {
    Node* c = content.Get();
    if (!c) return;
    float dt = Time::DeltaTime();
    // The speed measurement below divides by dt. Tracking the position here keeps moves made
    // during a pause out of the next measurement.
    if (dt <= 0) {
        _previousPosition = c->AnchoredPosition();
        return;
    }
    Vector2 offset = ViewToParent(CalculateOffset({}));
    if (!_dragging && (offset != Vector2{} || velocity != Vector2{})) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(velocity, axis);
            float& p = Axis(position, axis);
            float off = Axis(offset, axis);
            if (movementType == MovementType::Elastic && off != 0) {
                float speed = v;
                // The target p + off is the edge. The current velocity feeds the spring, so
                // content that coasts past an edge slows and returns smoothly.
                p = ScrollMath::SmoothDamp(p, p + off, speed, elasticity, dt);
                if (std::fabs(speed) < 1) speed = 0;
                v = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, a speed of 1000 falls to 500 after half a second and 250 after a full
                // one.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += ViewToParent(CalculateOffset(ParentToView(position - c->AnchoredPosition())));
        SetContentAnchoredPosition(position);
    }
    if (_dragging) {
        // Measured with inertia off too, so a swipe's speed can be read at its end; it is dropped
        // after the release when there is no inertia to carry it.
        Vector2 measured = (c->AnchoredPosition() - _previousPosition) / dt;
        // Smooths out uneven pointer steps: a 0.02 s frame moves the velocity 20% towards the
        // measured value, and a frame of 0.1 s or longer takes it over entirely.
        velocity = Vector2::Lerp(velocity, measured, std::min(1.0f, dt * 10));
    }
    _previousPosition = c->AnchoredPosition();
}

void ScrollRect::Describe(ComponentTypeBuilder<ScrollRect>& t) {
    t.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .State("velocity", &ScrollRect::velocity);
}

}  // namespace bs
