#include "game/minigames/MiniGameBase.h"

namespace bs {

MiniGameBase* MiniGameBase::Instance = nullptr;

}  // namespace bs
