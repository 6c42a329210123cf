/*
 * Registers the engine's types, then the game's scroller, stage and scene components; call_once
 * keeps repeated or concurrent calls from registering the game's components twice.
 */
#include "app/GameTypes.h"

#include <mutex>

#include "engine/runtime/EngineSetup.h"
#include "game/scenes/SceneComponents.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/StageComponents.h"

namespace bs {

void RegisterGameTypes() {
    RegisterEngineTypes();
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterScrollerComponents();
        RegisterStageComponents();
        RegisterSceneComponents();
    });
}

}  // namespace bs
