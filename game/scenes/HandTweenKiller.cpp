/*
 * Kills the node's tweens on destruction, so none outlives it.
 */
#include "game/scenes/HandTweenKiller.h"

#include "engine/tween/Tween.h"

namespace bs {

void HandTweenKiller::OnDestroy() { Tweens::KillAll(GetNode(), false); }

}  // namespace bs
