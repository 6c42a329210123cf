/*
 * Registers Camera under the name "Camera", its fields listed by Camera::Describe.
 */
#include "engine/input/InputComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Camera.h"

namespace bs {

void RegisterInputComponents() {
    ComponentRegistry::Register<Camera>("Camera", [](auto& t) { Camera::Describe(t); });
}

}  // namespace bs
