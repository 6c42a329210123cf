#pragma once
#include "engine/core/Component.h"

namespace bs {

// Keeps its node's root across scene loads.
class DontDestroy : public Component {
public:
    void Awake() override;
    static void Describe(ComponentTypeBuilder<DontDestroy>&) {}
};

}  // namespace bs
