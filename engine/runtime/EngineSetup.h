#pragma once

namespace bs {

class Engine;

// Registers every engine component type and asset loader (once per process; later calls do nothing).
void RegisterEngineTypes();

// Makes the services every engine has from its start, before any scene: the UI event system and the
// physics world. Call it right after making the engine; a second call changes nothing. Their getters
// (EventSystem::Current, PhysicsWorld::Get) only return what is here.
void InstallEngineServices(Engine& engine);

// Makes the engine load scenes by name from the assets folders.
void InstallSceneFiles(Engine& engine);

}  // namespace bs
