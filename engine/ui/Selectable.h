#pragma once
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace bs {

class Graphic;

// What buttons and toggles share: an interactable switch (also off under a non-interactable canvas
// group) and a tint of their target graphic while pressed or not interactable.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static constexpr Color DEFAULT_PRESSED_TINT{0.78f, 0.78f, 0.78f, 1};
    static constexpr Color DEFAULT_DISABLED_TINT{0.78f, 0.78f, 0.78f, 0.5f};

    Ref<Graphic> targetGraphic;  // empty: the Graphic on this node
    Color pressedColor = DEFAULT_PRESSED_TINT;
    Color disabledColor = DEFAULT_DISABLED_TINT;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Interactable here and not locked by a canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }
    Graphic* TargetGraphic() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    template <class T>
    static void DescribeSelectable(ComponentTypeBuilder<T>& t) {
        t.Field("interactable", &Selectable::_interactable)
            .Field("targetGraphic", &Selectable::targetGraphic)
            .Field("pressedColor", &Selectable::pressedColor)
            .Field("disabledColor", &Selectable::disabledColor);
    }
    void ApplyTint();

    bool _interactable = true;
    bool _pressed = false;

private:
    Ref<Graphic> _tinted;  // the graphic the tint was last applied to
    Color _appliedTint{1, 1, 1, 1};
};

}  // namespace bs
