#pragma once
#include "engine/core/Component.h"

namespace bs {

// Stops the guiding hand's tweens where they are when it goes away (they neither finish nor call back).
class HandTweenKiller : public Component {
public:
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<HandTweenKiller>&) {}
};

}  // namespace bs
