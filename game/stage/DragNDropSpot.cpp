/*
 * Records who stands on a spot and keeps the spot listed, in the shared static list and in its
 * stage, from waking to destruction. A character's move writes the occupant through SetCharacter,
 * then calls CharacterArrived, which may start the stage's mini-game. The scene check gathers
 * wiring problems as text.
 */
#include "game/stage/DragNDropSpot.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Image.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/SceneSearch.h"
#include "game/stage/SpotMiniGame.h"
#include "game/stage/StageSceneChecks.h"

namespace bs {

std::vector<DragNDropSpot*> DragNDropSpot::Spots;

void DragNDropSpot::Awake() {
    if (!_spot) _spot = GetNode()->Child(0);
    // OnDestroy erases one entry, so a duplicate here would leave a dangling pointer in the list.
    if (std::find(Spots.begin(), Spots.end(), this) == Spots.end()) Spots.push_back(this);
    Stage().AddSpot(this);
}

void DragNDropSpot::OnDestroy() {
    Stage().RemoveSpot(this);
    auto it = std::find(Spots.begin(), Spots.end(), this);
    if (it != Spots.end()) Spots.erase(it);
}

void DragNDropSpot::SetCharacter(CharacterBase* character) { _character = character; }

void DragNDropSpot::CharacterArrived() {
    // SetCharacter must have run first: an empty spot starts nothing.
    if (_character && _triggersMiniGame)
        if (SpotMiniGame* game = Stage().MiniGame()) game->ActivateMiniGame(this);
}

void DragNDropSpot::CheckSceneData(std::vector<std::string>& problems) const {
    const std::string what = "spot '" + GetNode()->Name() + "'";
    if (!_glow) problems.push_back(what + " has no glow image");
    if (!GetNode()->GetComponent<BoxCollider2D>())
        problems.push_back(what + " has no collider");
    else
        CheckColliderLayer(what, *GetNode(), "DragNDropSpot", problems);
    // An unset anchor passes if there is a child, since Awake then takes the first one.
    if (!_spot && GetNode()->ChildCount() == 0)
        problems.push_back("spot '" + GetNode()->Name() + "' has no anchor node for its character");
    if (_triggersMiniGame) {
        std::vector<SpotMiniGame*> games;
        SceneComponents<SpotMiniGame>(GetNode(), games);
        // Reported because CharacterArrived silently does nothing without a mini-game.
        if (games.empty())
            problems.push_back("spot '" + GetNode()->Name() + "' triggers a mini-game, but the scene holds none");
    }
}

void DragNDropSpot::Describe(ComponentTypeBuilder<DragNDropSpot>& t) {
    t.Field("_channel", &DragNDropSpot::_channel)
        .Field("_spot", &DragNDropSpot::_spot)
        .Field("_triggersMiniGame", &DragNDropSpot::_triggersMiniGame)
        .Field("_glow", &DragNDropSpot::_glow)
        .State("_character", &DragNDropSpot::_character);
}

}  // namespace bs
