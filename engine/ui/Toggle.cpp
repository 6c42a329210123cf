/*
 * Keeps an on/off value and enables or disables the checkmark graphic to match. Clicks go through
 * SetIsOn, which also notifies listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace bs {

void Toggle::SetIsOn(bool on) {
    if (_isOn == on) return;
    _isOn = on;
    ShowGraphic();
    // Comes last, so listeners already see the new value and graphic. Setting the same value again
    // from a listener returns early.
    onValueChanged.Invoke(on, this);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnEnable() {
    // The base call applies the tint, which this override would otherwise lose.
    Selectable::OnEnable();
    ShowGraphic();
}

// The checkmark is usually assigned after the component is added.
void Toggle::Start() { ShowGraphic(); }

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::Describe(ComponentTypeBuilder<Toggle>& t) {
    DescribeSelectable(t);
    t.Field("isOn", &Toggle::_isOn).Field("graphic", &Toggle::graphic);
}

}  // namespace bs
