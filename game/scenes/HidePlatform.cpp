/*
 * Decides once, on waking, whether the node stays active.
 */
#include "game/scenes/HidePlatform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Application.h"

namespace bs {

void HidePlatform::Awake() {
    // With the default flags, "iOS" keeps the node and any other name hides it.
    bool hide = Application::Platform() == "iOS" ? hideOnIOS : hideOnAndroid;
    if (hide) GetNode()->SetActive(false);
}

void HidePlatform::Describe(ComponentTypeBuilder<HidePlatform>& t) {
    t.Field("hideOnIOS", &HidePlatform::hideOnIOS).Field("hideOnAndroid", &HidePlatform::hideOnAndroid);
}

}  // namespace bs
