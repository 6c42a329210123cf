#pragma once

namespace bs {

// Registers every component type of the engine and the game for scene files (once per process).
void RegisterGameTypes();

}  // namespace bs
