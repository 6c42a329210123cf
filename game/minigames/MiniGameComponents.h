#pragma once

namespace bs {

// Registers the mini-games' component types and data assets for scene files.
void RegisterMiniGameComponents();

}  // namespace bs
