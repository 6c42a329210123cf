#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace bs {

// Writes "v. <version>" into the text on its node.
class VersionDrawer : public Component {
public:
    void Start() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<VersionDrawer>&) {}
};

}  // namespace bs
