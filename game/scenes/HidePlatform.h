#pragma once
#include "engine/core/Component.h"

namespace bs {

// Hides its node on the platforms it names: on iOS when hideOnIOS, everywhere else when hideOnAndroid
// (the desktop builds behave as the Android build does).
class HidePlatform : public Component {
public:
    bool hideOnIOS = false;
    bool hideOnAndroid = true;

    void Awake() override;
    static void Describe(ComponentTypeBuilder<HidePlatform>& t);
};

}  // namespace bs
