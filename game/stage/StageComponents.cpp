/*
 * Ties the type names used in scene files to the stage's component classes. Each registration
 * passes a builder on to the class's own Describe, so a class's field names stay beside its fields
 * and only the type name is kept here. Changing a name string breaks scene files that use it.
 */
#include "game/stage/StageComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/HiddenWhileMiniGameShows.h"
#include "game/stage/RecordButton.h"
#include "game/stage/Location.h"

namespace bs {

void RegisterStageComponents() {
    ComponentRegistry::Register<CharacterBase>("CharacterBase", [](auto& t) { CharacterBase::Describe(t); });
    ComponentRegistry::Register<DragNDropSpot>("DragNDropSpot", [](auto& t) { DragNDropSpot::Describe(t); });
    ComponentRegistry::Register<CharactersCarousel>("CharactersCarousel",
                                                    [](auto& t) { CharactersCarousel::Describe(t); });
    ComponentRegistry::Register<Location>("Location", [](auto& t) { Location::Describe(t); });
    ComponentRegistry::Register<DragNDropController>("DragNDropController",
                                                     [](auto& t) { DragNDropController::Describe(t); });
    // Nothing to describe: its only state is worked out from the mini-game at run time.
    ComponentRegistry::Register<HiddenWhileMiniGameShows>("HiddenWhileMiniGameShows", [](auto&) {});
    ComponentRegistry::Register<RecordButton>("RecordButton", [](auto& t) { RecordButton::Describe(t); });
}

}  // namespace bs
