#include "game/stage/StageContext.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropController.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/Location.h"
#include "game/stage/SpotMiniGame.h"

namespace bs {

namespace {
// One entry per scene with a live context. A scene's components go with it, so an entry expires with
// its scene. The root that first asked keeps a stage moved to another scene (kept across loads) whole,
// and guards against a new scene that took the old one's memory: that root now answers another scene.
struct Entry {
    const Scene* scene;
    Ref<Node> root;
    std::weak_ptr<StageContext> context;
};
std::vector<Entry>& Contexts() {
    static std::vector<Entry> contexts;
    return contexts;
}
}  // namespace

std::shared_ptr<StageContext> StageContext::Of(const Node* node) {
    const Scene* scene = node ? node->GetScene() : nullptr;
    auto& contexts = Contexts();
    std::erase_if(contexts, [](const Entry& e) { return e.context.expired(); });
    // A node under the root that made a context belongs to it, wherever that root has moved since
    // (a stage kept across a load spawns its game's pieces there).
    const Node* nodeRoot = node ? node->Root() : nullptr;
    for (Entry& e : contexts)
        if (nodeRoot && e.root.Get() == nodeRoot) return e.context.lock();
    for (Entry& e : contexts) {
        const Node* root = e.root.Get();
        if (e.scene == scene && (!root || root->GetScene() == scene)) return e.context.lock();
    }
    auto context = std::make_shared<StageContext>();
    contexts.push_back({scene, node ? node->Root() : nullptr, context});
    return context;
}

bool StageContext::MiniGameOpen() const {
    SpotMiniGame* game = MiniGame();
    return game && game->MiniGameOpen();
}

bool StageContext::MiniGameShown() const {
    SpotMiniGame* game = MiniGame();
    return game && game->MiniGameShown();
}

void StageContext::HighlightSpots() {
    for (DragNDropSpot* spot : _spots)
        if (Image* glow = spot->Glow())
            Tweens::Color(glow, Color(1, 1, 1, 1), DragNDropSpot::GLOW_DURATION).SetEase(Ease::InBounce);
}

// Every call fades every glow, even while an earlier fade still runs: skipping it then would leave
// the glows that a press lit in between shining for good.
void StageContext::UnhighlightSpots() {
    for (DragNDropSpot* spot : _spots)
        if (Image* glow = spot->Glow())
            _hideGlowTween =
                Tweens::Color(glow, Color(1, 1, 1, 0), DragNDropSpot::GLOW_DURATION).SetEase(Ease::OutBounce);
}

void StageContext::SetCarousel(CharactersCarousel* carousel) { _carousel = carousel; }
void StageContext::LeaveCarousel(const CharactersCarousel* carousel) {
    if (_carousel.Get() == carousel) _carousel.Reset();
}
void StageContext::SetLocation(Location* location) { _location = location; }
void StageContext::LeaveLocation(const Location* location) {
    if (_location.Get() == location) _location.Reset();
}
void StageContext::SetController(DragNDropController* controller) { _controller = controller; }
void StageContext::LeaveController(const DragNDropController* controller) {
    if (_controller.Get() == controller) _controller.Reset();
}
void StageContext::SetMiniGame(SpotMiniGame* game, Component* asComponent) {
    _miniGame = game;
    _miniGameObject = asComponent;
}
void StageContext::LeaveMiniGame(const SpotMiniGame* game) {
    if (_miniGame != game) return;
    _miniGame = nullptr;
    _miniGameObject.Reset();
}

void StageContext::AddSpot(DragNDropSpot* spot) {
    if (std::find(_spots.begin(), _spots.end(), spot) == _spots.end()) _spots.push_back(spot);
}

void StageContext::RemoveSpot(DragNDropSpot* spot) {
    // The shared tween is forgotten, not stopped.
    if (_hideGlowTween.IsActive()) _hideGlowTween = TweenHandle();
    auto it = std::find(_spots.begin(), _spots.end(), spot);
    if (it != _spots.end()) _spots.erase(it);
}

StageContext& StageLink::Of(const Component& owner) {
    if (!_context) _context = StageContext::Of(owner.GetNode());
    return *_context;
}

}  // namespace bs
