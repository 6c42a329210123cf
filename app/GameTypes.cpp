#include "app/GameTypes.h"

#include <mutex>

#include "engine/runtime/EngineSetup.h"
#include "game/minigames/MiniGameComponents.h"
#include "game/scroller/ScrollerComponents.h"
#include "game/stage/StageComponents.h"

namespace bs {

void RegisterGameTypes() {
    RegisterEngineTypes();
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterScrollerComponents();
        RegisterStageComponents();
        RegisterMiniGameComponents();
    });
}

}  // namespace bs
