#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace bs {

// An on/off switch: a click flips it while interactable; its graphic (the checkmark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;
    ValueEvent<bool> onValueChanged;  // raised with the new value, only when it changes

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;
    void Start() override;

    static void Describe(ComponentTypeBuilder<Toggle>& t);

private:
    void ShowGraphic();
    bool _isOn = true;
};

}  // namespace bs
