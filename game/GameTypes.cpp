/*
 * Registers the engine's component types and then the game's five groups; the once flag guards
 * only the game's groups, so RegisterEngineTypes is called again on each call.
 */
#include "game/GameTypes.h"

#include <mutex>

#include "engine/runtime/EngineSetup.h"
#include "game/minigames/MiniGameComponents.h"
#include "game/scenes/SceneComponents.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/services/ServicesComponents.h"
#include "game/stage/StageComponents.h"

namespace bs {

void RegisterGameTypes() {
    RegisterEngineTypes();
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterScrollerComponents();
        RegisterStageComponents();
        RegisterMiniGameComponents();
        RegisterServicesComponents();
        RegisterSceneComponents();
    });
}

}  // namespace bs
