#include "game/stage/DragNDropSpot.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/SceneSearch.h"
#include "game/stage/SpotMiniGame.h"
#include "game/stage/StageSceneChecks.h"

namespace bs {

std::vector<DragNDropSpot*> DragNDropSpot::Spots;
TweenHandle DragNDropSpot::HideGlowTween;

void DragNDropSpot::Awake() {
    if (!_spot) _spot = GetNode()->Child(0);
    if (std::find(Spots.begin(), Spots.end(), this) == Spots.end()) Spots.push_back(this);
}

void DragNDropSpot::OnDestroy() {
    // The shared tween is forgotten, not stopped.
    if (HideGlowTween.IsActive()) HideGlowTween = TweenHandle();
    auto it = std::find(Spots.begin(), Spots.end(), this);
    if (it != Spots.end()) Spots.erase(it);
}

void DragNDropSpot::SetCharacter(CharacterBase* character) { _character = character; }

void DragNDropSpot::CharacterArrived() {
    if (_character && _triggersMiniGame)
        if (SpotMiniGame* game = SpotMiniGame::Current()) game->ActivateMiniGame(this);
}

void DragNDropSpot::HighlightSpots() {
    for (DragNDropSpot* spot : Spots)
        if (Image* glow = spot->Glow()) Tweens::Color(glow, Color(1, 1, 1, 1), GLOW_DURATION).SetEase(Ease::InBounce);
}

// Every call fades every glow, even while an earlier fade still runs: skipping it then would leave
// the glows that a press lit in between shining for good.
void DragNDropSpot::UnhighlightSpots() {
    for (DragNDropSpot* spot : Spots)
        if (Image* glow = spot->Glow())
            HideGlowTween = Tweens::Color(glow, Color(1, 1, 1, 0), GLOW_DURATION).SetEase(Ease::OutBounce);
}

void DragNDropSpot::CheckSceneData(std::vector<std::string>& problems) const {
    const std::string what = "spot '" + GetNode()->Name() + "'";
    if (!_glow) problems.push_back(what + " has no glow image");
    if (!GetNode()->GetComponent<BoxCollider2D>())
        problems.push_back(what + " has no collider");
    else
        CheckColliderLayer(what, *GetNode(), "DragNDropSpot", problems);
    if (!_spot && GetNode()->ChildCount() == 0)
        problems.push_back("spot '" + GetNode()->Name() + "' has no anchor node for its character");
    if (_triggersMiniGame) {
        std::vector<SpotMiniGame*> games;
        SceneComponents<SpotMiniGame>(GetNode(), games);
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
