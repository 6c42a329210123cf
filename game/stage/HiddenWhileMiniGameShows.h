#pragma once
#include "engine/core/Component.h"
#include "game/stage/StageContext.h"

namespace bs {

// Hides its node's pictures and controls while the stage's mini-game is on screen (opening, open or
// still closing) and brings them back when it has closed: the stage's way back to the menu, which
// must not answer under the game's own back button. Its node stays active, so it keeps watching.
class HiddenWhileMiniGameShows : public Component {
public:
    // Also at the first frame, so a control never shows for a frame over an open game.
    void Awake() override { Apply(); }
    // After every Update and tween of the frame: the next frame's pointer already meets the new state.
    void LateUpdate() override { Apply(); }

    bool Hidden() const { return _hidden; }

private:
    void Apply();
    bool _hidden = false;
    StageLink _stage;
};

}  // namespace bs
