#include "game/stage/HiddenWhileMiniGameShows.h"

#include "engine/core/Node.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace bs {

void HiddenWhileMiniGameShows::Apply() {
    const bool hide = _stage.Of(*this).MiniGameShown();
    if (hide == _hidden) return;
    _hidden = hide;
    // A graphic that is not enabled is neither drawn nor hit, so the button behind it hears nothing.
    for (auto& c : GetNode()->Components())
        if (dynamic_cast<Graphic*>(c.get()) || dynamic_cast<Selectable*>(c.get())) c->SetEnabled(!hide);
}

}  // namespace bs
