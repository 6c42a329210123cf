/*
 * Marks the node to survive scene loads as it awakes.
 */
#include "game/scenes/DontDestroy.h"

#include "engine/core/Engine.h"

namespace bs {

void DontDestroy::Awake() { Engine::Current().Scenes().DontDestroyOnLoad(GetNode()); }

}  // namespace bs
