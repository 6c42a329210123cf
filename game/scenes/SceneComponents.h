#pragma once

namespace bs {

// Registers the scene loader, the intro and the menu's components for scene files.
void RegisterSceneComponents();

}  // namespace bs
