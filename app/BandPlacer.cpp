/*
 * Turns one script action into a pointer drag in window pixels, or into the reason why there is
 * none. Plan asks whether the stage would take a press, looks up the spot by number, picks a
 * musician, and returns both ends with a check to run after the drag. A reason is either a wait,
 * for a state that may pass, or a refusal. Taps branch off at the start and use neither carousel
 * nor spots.
 */
#include "app/BandPlacer.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Camera.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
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

PlannedDrag NotYet(std::string why) {
    PlannedDrag drag;
    drag.notYet = true;
    drag.error = std::move(why);
    return drag;
}

// Leaves notYet alone, which tells a refusal from a wait, and adds the prefix so callers pass only
// the reason.
PlannedDrag Refused(std::string why) {
    PlannedDrag drag;
    drag.error = "place: " + std::move(why);
    return drag;
}

// Why the stage's pointer handling would ignore a press now (the drag-and-drop controller's own
// conditions), or "" when it takes one.
std::string WhyNoDragNow() {
    // Plan uses the camera and the carousel without testing them again, so their null tests belong
    // here, the carousel's before any call through it.
    if (!Camera::Main()) return "the scene has no camera";
    CharactersCarousel* carousel = CharactersCarousel::Instance;
    if (!carousel || !DragNDropController::Instance) return "the scene has no musicians' carousel";
    if (carousel->Stage().MiniGameOpen()) return "a mini-game is open over the stage";
    if (carousel->IsAnimating()) return "the carousel is still moving in or closing a gap";
    if (!carousel->IsInteractive() || DragNDropController::Instance->IsDrag())
        return "the carousel is switched off (a drag or an unlock under way)";
    return {};
}

std::string PlaceName(const CharacterBase& c) {
    if (c.Place() != CharacterPlace::InSpot) return "it is in the carousel";
    const DragNDropSpot* spot = c.CurrentSpot.Get();
    const Node* node = spot ? spot->GetNode() : nullptr;
    return "it stands on " + (node ? node->Name() : std::string("another spot"));
}

}  // namespace

PlannedDrag BandPlacer::Plan(const ScriptAction& place) const {
    // Taps leave before the stage test, so they also work in a scene without a carousel.
    if (place.kind == ScriptAction::Kind::Tap) return PlanTap(place);
    if (std::string why = WhyNoDragNow(); !why.empty()) return NotYet(why);
    Camera* camera = Camera::Main();
    const float height = float(_engine.ScreenHeight());
    // In view: inside the game view (a portrait window's bars and a banner's strip show nothing).
    const Rect& game = _engine.GameViewRect();
    const float left = game.x, right = game.x + game.width;
    // The game view counts y up from the bottom, window pixels down from the top: with a height of
    // 720, game.y 50 and game.height 670, top is 0 and bottom is 670.
    const float top = height - game.y - game.height, bottom = height - game.y;
    auto window = [&](const Node& n) {
        Vector3 s = camera->WorldToScreenPoint(n.Position());
        return Vector2{s.x, height - s.y};
    };
    // The spots of the stage being played (its carousel's), never another open scene's.
    const std::vector<DragNDropSpot*>& spots = CharactersCarousel::Instance->Stage().Spots();
    if (place.spot >= int(spots.size()))
        return Refused("there is no spot " + std::to_string(place.spot) + " (the stage has " +
                       std::to_string(spots.size()) + ")");
    DragNDropSpot* spot = spots[size_t(place.spot)];
    CharacterBase* chosen = nullptr;
    float chosenX = 0;
    bool waitingOutOfView = false;  // one that would do stands in the row, outside the window for now
    bool named = false;
    for (CharacterBase* c : Musicians(_engine)) {
        Node* n = c->GetNode();
        if (!n || !n->ActiveInHierarchy()) continue;
        if (!place.file.empty() && CharacterTypeName(c->CharacterType) != place.file) continue;
        // Set before the place and lock tests, so the messages below can tell a missing musician
        // from a locked or placed one.
        named = true;
        if (c->Place() != CharacterPlace::InCarousel || c->IsLocked()) continue;
        Vector2 at = window(*n);
        // The margin narrows only the sides: in a view from 0 to 1280 a musician must stand
        // between 120 and 1160.
        bool inView =
            at.x >= left + EDGE_MARGIN_PIXELS && at.x <= right - EDGE_MARGIN_PIXELS && at.y >= top && at.y <= bottom;
        if (!inView) {
            waitingOutOfView = true;
            continue;
        }
        // The right-most one: the row closes its gap from the right, so the others keep their places.
        if (!chosen || at.x > chosenX) {
            chosen = c;
            chosenX = at.x;
        }
    }
    if (!chosen) {
        // The row drifts: one out of view now comes into view later.
        if (waitingOutOfView)
            return NotYet(place.file.empty() ? "no unlocked musician came into view in the carousel"
                                             : place.file + " did not come into view in the carousel");
        if (place.file.empty()) return Refused("no unlocked musician waits in the carousel");
        if (!named) return Refused("the stage has no musician " + place.file);
        return Refused(place.file + " is locked or already on a spot");
    }
    PlannedDrag drag;
    drag.from = window(*chosen->GetNode());
    drag.to = window(*spot->GetNode());
    const std::string who(CharacterTypeName(chosen->CharacterType));
    const std::string spotName = spot->GetNode() ? spot->GetNode()->Name() : "spot " + std::to_string(place.spot);
    // Runs after the drag, when the scene may be gone, so it holds Refs it can test and its own
    // copies of both names. An empty string means the musician stands on this very spot; any other
    // spot counts as a failure.
    drag.landed = [musician = Ref<CharacterBase>(chosen), target = Ref<DragNDropSpot>(spot), who, spotName] {
        CharacterBase* c = musician.Get();
        if (!c || !target) return "place: the stage was left before " + who + " reached " + spotName;
        if (c->Place() == CharacterPlace::InSpot && c->CurrentSpot == target.Get()) return std::string();
        return "place: " + who + " did not land on " + spotName + " (" + PlaceName(*c) + ")";
    };
    return drag;
}

// A tap on the middle of a node that shows (any open scene's), in window pixels.
PlannedDrag BandPlacer::PlanTap(const ScriptAction& tap) const {
    Camera* camera = Camera::Main();
    if (!camera) return NotYet("the scene has no camera");
    std::vector<Scene*> scenes;
    _engine.Scenes().OpenScenes(scenes);
    for (Scene* s : scenes) {
        // For a tap, file holds a node path. The first open scene with an active node there wins;
        // a hidden match does not end the search.
        Node* n = s->FindPath(tap.file);
        if (!n || !n->ActiveInHierarchy()) continue;
        const Vector3 at = camera->WorldToScreenPoint(n->Position());
        const Vector2 window{at.x, float(_engine.ScreenHeight()) - at.y};
        PlannedDrag drag;
        // Equal ends keep the pointer on one point, and landed is not set because a tap has no
        // spot to check.
        drag.from = drag.to = window;
        return drag;
    }
    // A missing node is a wait, not a refusal, since it may show later.
    return NotYet("no node " + tap.file + " shows");
}

}  // namespace bs
