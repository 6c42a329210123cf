#pragma once

namespace bs {

class Engine;

// Registers every engine component type and asset loader (once per process; later calls do nothing).
void RegisterEngineTypes();

// Makes the engine load scenes by name from the assets folders.
void InstallSceneFiles(Engine& engine);

}  // namespace bs
