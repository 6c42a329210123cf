#include "app/BandPlacer.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Camera.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

namespace {

std::vector<CharacterBase*> Musicians(Engine& engine) {
    std::vector<Scene*> scenes;
    engine.Scenes().OpenScenes(scenes);
    std::vector<CharacterBase*> out;
    for (Scene* s : scenes)
        for (auto& root : s->Roots()) root->GetComponentsInChildren(out);
    return out;
}

}  // namespace

PlannedDrag BandPlacer::Plan(const ScriptAction& place) const {
    PlannedDrag drag;
    Camera* camera = Camera::Main();
    if (!camera) {
        drag.error = "place: the scene has no camera";
        return drag;
    }
    const float height = float(_engine.ScreenHeight());
    // In view: inside the game view (a portrait window's bars and a banner's strip show nothing).
    const Rect& game = _engine.GameViewRect();
    const float left = game.x, right = game.x + game.width;
    const float top = height - game.y - game.height, bottom = height - game.y;
    auto window = [&](const Node& n) {
        Vector3 s = camera->WorldToScreenPoint(n.Position());
        return Vector2{s.x, height - s.y};
    };
    if (place.spot >= int(DragNDropSpot::Spots.size())) {
        drag.error = "place: there is no spot " + std::to_string(place.spot) + " (the stage has " +
                     std::to_string(DragNDropSpot::Spots.size()) + ")";
        return drag;
    }
    DragNDropSpot* spot = DragNDropSpot::Spots[size_t(place.spot)];
    CharacterBase* chosen = nullptr;
    float chosenX = 0;
    for (CharacterBase* c : Musicians(_engine)) {
        Node* n = c->GetNode();
        if (!n || !n->ActiveInHierarchy() || c->Place() != CharacterPlace::InCarousel || c->IsLocked()) continue;
        if (!place.file.empty() && CharacterTypeName(c->CharacterType) != place.file) continue;
        Vector2 at = window(*n);
        bool inView =
            at.x >= left + EDGE_MARGIN_PIXELS && at.x <= right - EDGE_MARGIN_PIXELS && at.y >= top && at.y <= bottom;
        if (!inView) continue;
        // The right-most one: the row closes its gap from the right, so the others keep their places.
        if (!chosen || at.x > chosenX) {
            chosen = c;
            chosenX = at.x;
        }
    }
    if (!chosen) {
        drag.error = place.file.empty()
                         ? "place: no unlocked musician in view in the carousel"
                         : "place: " + place.file + " is not an unlocked musician in view in the carousel";
        return drag;
    }
    drag.from = window(*chosen->GetNode());
    drag.to = window(*spot->GetNode());
    return drag;
}

}  // namespace bs
