#pragma once

namespace bs {

// Registers the animal choir's and the animal rain's component types for scene files.
void RegisterAnimalGamesComponents();

}  // namespace bs
