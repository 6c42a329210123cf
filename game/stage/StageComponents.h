#pragma once

namespace bs {

// Registers the stage's component types for scene files.
void RegisterStageComponents();

}  // namespace bs
