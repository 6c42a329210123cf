/*
 * Makes the component types of two mini-games known to the registry under fixed names. Each entry
 * pairs a name with a small lambda that passes the registry's builder on to the type's own static
 * Describe, so what a type exposes is decided in its class and not here.
 */
#include "game/minigames/AnimalGamesComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/minigames/FourthMiniGame.h"
#include "game/minigames/FourthMiniGameAnimal.h"
#include "game/minigames/FourthMiniGameDropObj.h"
#include "game/minigames/MiniGameAnimal.h"
#include "game/minigames/ThirdMiniGame.h"

namespace bs {

void RegisterAnimalGamesComponents() {
    // The name is a plain string, separate from the C++ class name: renaming the class does not
    // change it.
    ComponentRegistry::Register<ThirdMiniGame>("ThirdMiniGame", [](auto& t) { ThirdMiniGame::Describe(t); });
    ComponentRegistry::Register<MiniGameAnimal>("MiniGameAnimal", [](auto& t) { MiniGameAnimal::Describe(t); });
    ComponentRegistry::Register<FourthMiniGame>("FourthMiniGame", [](auto& t) { FourthMiniGame::Describe(t); });
    ComponentRegistry::Register<FourthMiniGameAnimal>("FourthMiniGameAnimal",
                                                      [](auto& t) { FourthMiniGameAnimal::Describe(t); });
    ComponentRegistry::Register<FourthMiniGameDropObj>("FourthMiniGameDropObj",
                                                       [](auto& t) { FourthMiniGameDropObj::Describe(t); });
}

}  // namespace bs
