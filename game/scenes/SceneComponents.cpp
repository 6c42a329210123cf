/*
 * Registers the component types of the scenes with ComponentRegistry, each under a string name and
 * with a callback that fills its description. The callbacks forward the registry's builder to the
 * type's static Describe, so a field or method is added in the class itself, while a new type
 * needs an entry here. The work is done once, however often RegisterSceneComponents is called.
 */
#include "game/scenes/SceneComponents.h"

#include <mutex>

#include "engine/core/ComponentRegistry.h"
#include "game/scenes/DontDestroy.h"
#include "game/scenes/HandTweenKiller.h"
#include "game/scenes/HidePlatform.h"
#include "game/scenes/Intro.h"
#include "game/scenes/MySongs.h"
#include "game/scenes/MainMenuSFX.h"
#include "game/scenes/MainMenuScenePreview.h"
#include "game/scenes/PulseElement.h"
#include "game/scenes/ReviewPrompt.h"
#include "game/scenes/SceneInfo.h"
#include "game/scenes/SceneLoader.h"
#include "game/scenes/Settings.h"
#include "game/scenes/VersionDrawer.h"

namespace bs {

void RegisterSceneComponents() {
    static std::once_flag once;
    // Threads calling at the same time wait until the first has finished, so each returns with the
    // whole list registered; should the lambda throw, the next call runs it again.
    std::call_once(once, [] {
        ComponentRegistry::Register<SceneLoader>("SceneLoader", [](auto& t) { SceneLoader::Describe(t); });
        ComponentRegistry::Register<Intro>("Intro", [](auto& t) { Intro::Describe(t); });
        ComponentRegistry::Register<MySongs>("MySongs", [](auto& t) { MySongs::Describe(t); });
        ComponentRegistry::Register<SongSlot>("SongSlot", [](auto& t) { SongSlot::Describe(t); });
        // Describe has an empty body here, as in HandTweenKiller and ReviewPrompt, so these types
        // add no fields or methods to their descriptions.
        ComponentRegistry::Register<DontDestroy>("DontDestroy", [](auto& t) { DontDestroy::Describe(t); });
        ComponentRegistry::Register<HidePlatform>("HidePlatform", [](auto& t) { HidePlatform::Describe(t); });
        ComponentRegistry::Register<SceneInfo>("SceneInfo", [](auto& t) { SceneInfo::Describe(t); });
        ComponentRegistry::Register<MainMenuScenePreview>("MainMenuScenePreview",
                                                          [](auto& t) { MainMenuScenePreview::Describe(t); });
        ComponentRegistry::Register<MainMenuSFX>("MainMenuSFX", [](auto& t) { MainMenuSFX::Describe(t); });
        ComponentRegistry::Register<PulseElement>("PulseElement", [](auto& t) { PulseElement::Describe(t); });
        ComponentRegistry::Register<Settings>("Settings", [](auto& t) { Settings::Describe(t); });
        ComponentRegistry::Register<VersionDrawer>("VersionDrawer", [](auto& t) { VersionDrawer::Describe(t); });
        ComponentRegistry::Register<HandTweenKiller>("HandTweenKiller", [](auto& t) { HandTweenKiller::Describe(t); });
        ComponentRegistry::Register<ReviewPrompt>("ReviewPrompt", [](auto& t) { ReviewPrompt::Describe(t); });
    });
}

}  // namespace bs
