/*
 * Turns the pressed and interactable state, including a lock from a canvas group, into one tint on
 * a graphic. Handlers change the flags and call ApplyTint, which recomputes the colour and
 * remembers what it applied to which graphic.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace bs {

void Selectable::SetInteractable(bool on) {
    _interactable = on;
    if (!on) _pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(GetNode()); }

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pressed = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyTint();
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    // ApplyTint does nothing once the component is inactive, so the tint has to be taken off here.
    _pressed = false;
    // A disabled button leaves its graphic as authored.
    if (Graphic* g = _tinted.Get()) g->SetTint({1, 1, 1, 1});
    _tinted.Reset();
    _appliedTint = {1, 1, 1, 1};
}

// Groups above may lock or unlock at any time: follow them each frame.
void Selectable::Update() { ApplyTint(); }

void Selectable::ApplyTint() {
    if (!IsActiveAndEnabled()) return;
    Graphic* g = TargetGraphic();
    Color tint = !IsInteractable() ? disabledColor : _pressed ? pressedColor : Color{1, 1, 1, 1};
    if (g == _tinted.Get() && tint == _appliedTint) return;
    // When the target changes, the old graphic goes back to white so it does not keep a stale
    // tint.
    if (Graphic* old = _tinted.Get(); old && old != g) old->SetTint({1, 1, 1, 1});
    if (g) g->SetTint(tint);
    _tinted = g;
    _appliedTint = tint;
}

}  // namespace bs
