#pragma once
#include "engine/core/EventList.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"

namespace bs {

// Raises onClick when clicked while interactable: authored listeners first, then the code's.
class Button : public Selectable, public IPointerClickHandler {
public:
    EventList onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks it from code (the same checks as a real click).
    void Press();

    static void Describe(ComponentTypeBuilder<Button>& t);
};

}  // namespace bs
