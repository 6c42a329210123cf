/*
 * Enters seven UI component types in the component registry, each under a string name and with a
 * generic lambda that hands the registry's argument on to the type's own static Describe. No
 * fields are listed here: they stay with each component, so another UI type needs only its include
 * and one more Register call.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace bs {

void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas", [](auto& t) { Canvas::Describe(t); });
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup", [](auto& t) { CanvasGroup::Describe(t); });
    ComponentRegistry::Register<Image>("Image", [](auto& t) { Image::Describe(t); });
    ComponentRegistry::Register<Text>("Text", [](auto& t) { Text::Describe(t); });
    ComponentRegistry::Register<Button>("Button", [](auto& t) { Button::Describe(t); });
    ComponentRegistry::Register<Toggle>("Toggle", [](auto& t) { Toggle::Describe(t); });
    ComponentRegistry::Register<ScrollRect>("ScrollRect", [](auto& t) { ScrollRect::Describe(t); });
}

}  // namespace bs
