/*
 * Makes the mini-games known to the engine: component types and the instrument data asset are
 * registered by name or extension, and the bubbles' layer is set not to collide with the stage's.
 * The names given here are the link to scene files, so changing one breaks the scenes that use it.
 */
#include "game/minigames/MiniGameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/io/DataAsset.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "game/minigames/AnimalGamesComponents.h"
#include "game/minigames/FirstMiniGame.h"
#include "game/minigames/MiniGameBubble.h"
#include "game/minigames/MiniGameDescribe.h"
#include "game/minigames/MiniGameInstrumentData.h"
#include "game/minigames/MiniGameNote.h"
#include "game/minigames/SecondMiniGame.h"

namespace bs {

// Defined here because the template it calls has its body in MiniGameDescribe.h.
void MiniGameBase::Describe(ComponentTypeBuilder<MiniGameBase>& t) { DescribeBase(t); }

void RegisterMiniGameComponents() {
    ComponentRegistry::Register<MiniGameBase>("MiniGameBase", [](auto& t) { MiniGameBase::Describe(t); });
    // Notes
    ComponentRegistry::Register<FirstMiniGame>("FirstMiniGame", [](auto& t) { FirstMiniGame::Describe(t); });
    ComponentRegistry::Register<MiniGameNote>("MiniGameNote", [](auto& t) { MiniGameNote::Describe(t); });
    RegisterDataAsset<MiniGameInstrumentData>({MiniGameInstrumentData::EXTENSION});
    // Bubbles
    ComponentRegistry::Register<SecondMiniGame>("SecondMiniGame", [](auto& t) { SecondMiniGame::Describe(t); });
    ComponentRegistry::Register<MiniGameBubble>("MiniGameBubble", [](auto& t) { MiniGameBubble::Describe(t); });
    // Bubbles bounce off the walls and each other, not off the stage under the panel.
    const int bubbles = Layers::NameToLayer("MiniGameObj");
    // The layers are looked up by name, so they must be defined before this function runs.
    for (const char* stage : {"Characters", "DragNDropSpot", "Carousel"})
        LayerCollisionMatrix::IgnoreLayerCollision(bubbles, Layers::NameToLayer(stage));
    // Animal choir and animal rain
    RegisterAnimalGamesComponents();
}

}  // namespace bs
