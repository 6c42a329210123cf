#include "game/minigames/MiniGameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/minigames/MiniGameDescribe.h"

namespace bs {

void MiniGameBase::Describe(ComponentTypeBuilder<MiniGameBase>& t) { DescribeBase(t); }

void RegisterMiniGameComponents() {
    ComponentRegistry::Register<MiniGameBase>("MiniGameBase", [](auto& t) { MiniGameBase::Describe(t); });
}

}  // namespace bs
