/*
 * A pointer click and a call from code both end in Press, so the same two checks guard onClick.
 */
#include "engine/ui/Button.h"

namespace bs {

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke(this);
}

void Button::Describe(ComponentTypeBuilder<Button>& t) {
    t.Method("Press", &Button::Press);
    DescribeSelectable(t);
    t.Field("onClick", &Button::onClick);
}

}  // namespace bs
