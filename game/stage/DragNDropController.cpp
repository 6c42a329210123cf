#include "game/stage/DragNDropController.h"

#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/SpotMiniGame.h"

namespace bs {

DragNDropController* DragNDropController::Instance = nullptr;

void DragNDropController::Awake() {
    Instance = this;
    Stage().SetController(this);
    _camera = Camera::Main();
    _charactersLayer = Layers::NameToLayer("Characters");
    _spotLayer = Layers::NameToLayer("DragNDropSpot");
    _carouselLayer = Layers::NameToLayer("Carousel");
}

void DragNDropController::Start() { Stage().UnhighlightSpots(); }

void DragNDropController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    Stage().LeaveController(this);
}

Vector3 DragNDropController::PointerWorldPoint() const {
    Vector3 p = Input::MousePosition();
    Camera* cam = _camera ? _camera.Get() : Camera::Main();
    // Without a camera this falls back to raw screen coordinates.
    return cam ? cam->ScreenToWorldPoint({p.x, p.y, WORLD_TO_SCREEN_Z}) : p;
}

template <class T>
T* DragNDropController::Raycast(int layer) {
    _raycastHitsCache.fill(RaycastHit2D{});
    Camera* cam = _camera ? _camera.Get() : Camera::Main();
    if (!cam) return nullptr;
    // Physics answers for the one layer, so colliders of other layers in front never hide a spot
    // or the strip behind them.
    Ray ray = cam->ScreenPointToRay(Input::MousePosition());
    int count = Physics2D::GetRayIntersectionNonAlloc(ray, _raycastHitsCache.data(), HIT_CACHE_SIZE,
                                                      Physics2D::INFINITE_DISTANCE, layer);
    // Only the first hit counts, and the result is null if its node has no T.
    return count > 0 ? _raycastHitsCache[0].node->GetComponent<T>() : nullptr;
}

bool DragNDropController::PassedDragDistance(const CharacterBase& c, float d) const {
    return (d > SPOT_DRAG_DISTANCE && c.Place() == CharacterPlace::InSpot) ||
           (d > CAROUSEL_DRAG_DISTANCE && c.Place() == CharacterPlace::InCarousel);
}

void DragNDropController::Update() {
    StageContext& stage = Stage();
    CharactersCarousel* carousel = stage.Carousel();
    if (stage.MiniGameOpen()) return;
    if (!carousel || carousel->IsAnimating()) return;
    if (Input::GetMouseButtonDown(0) && carousel->IsInteractive()) OnPress();
    if (Input::GetMouseButton(0)) OnHold(*carousel);
    if (Input::GetMouseButtonUp(0)) OnRelease(*carousel);
}

bool DragNDropController::OnBarOrBanner(Vector3 screen) {
    const Rect window{0, 0, float(Screen::Width()), float(Screen::Height())};
    const Vector2 p{screen.x, screen.y};
    return window.Contains(p) && !Screen::ViewRect().Contains(p);
}

void DragNDropController::OnPress() {
    // The stage is drawn only inside the game view: a press on a bar or a banner's strip reaches nothing.
    if (OnBarOrBanner(Input::MousePosition())) return;
    CharacterBase* c = Raycast<CharacterBase>(_charactersLayer);
    if (!c) return;  // a press on nothing keeps an earlier, unreleased press
    _potentialDrag = c;
    if (!c->IsLocked()) {
        if (!c->CurrentSpot) Stage().HighlightSpots();
        c->OnTap();
    }
    _potentialDragStartPos = PointerWorldPoint();
}

void DragNDropController::OnHold(CharactersCarousel& carousel) {
    if (CharacterBase* c = _potentialDrag.Get()) {
        Vector3 p = PointerWorldPoint();
        // In the carousel only vertical movement lifts: horizontal movement scrolls the row.
        if (c->Place() == CharacterPlace::InCarousel) p.x = _potentialDragStartPos.x;
        // With x levelled, a press at (2, 1) held at (5, 1.2) in the row measures 0.2, not about
        // 3.
        if (PassedDragDistance(*c, Vector3::Distance(_potentialDragStartPos, p))) {
            if (c->IsLocked()) {
                _isDrag = true;  // moved: its release is no tap
            } else {
                carousel.SetInteractive(false);
                InitDragNDrop(c->GetNode());
                _potentialDrag = nullptr;
            }
        }
    }
    if (CharacterBase* dragged = _dragChar.Get()) {
        Vector3 p = PointerWorldPoint();
        Node* n = dragged->GetNode();
        n->SetPosition({p.x, p.y, n->Position().z});
    }
}

void DragNDropController::OnRelease(CharactersCarousel& carousel) {
    // Every release fades the glows; first, so that no move below can skip it.
    Stage().UnhighlightSpots();
    if (CharacterBase* c = _potentialDrag.Get()) {
        if (c->IsLocked() && !_dragChar && !_isDrag &&
            !PassedDragDistance(*c, Vector3::Distance(_potentialDragStartPos, PointerWorldPoint())))
            c->OnUnlock();
        c->CancelDrag();
        _potentialDrag = nullptr;
    }
    _isDrag = false;
    if (CharacterBase* dragged = _dragChar.Get()) {
        carousel.SetInteractive(true);
        dragged->SetOpacity(false);
        _dragChar = nullptr;  // cleared first: a failing move must not leave a dangling drag
        // A spot under the pointer wins over the row behind it; over the row the release point
        // says where the character slots in; over neither it goes back on its own.
        DragNDropSpot* spot = Raycast<DragNDropSpot>(_spotLayer);
        std::optional<Vector3> overRow;
        if (!spot && Raycast<CharactersCarousel>(_carouselLayer)) overRow = PointerWorldPoint();
        dragged->EndDrag(spot, overRow);
    }
}

void DragNDropController::InitDragNDrop(Node* characterNode) {
    if (_dragChar) return;
    CharacterBase* c = characterNode->GetComponent<CharacterBase>();
    _dragChar = c;
    c->StartDrag();
    characterNode->SetParent(characterNode->Root(), true);
    characterNode->SetAsLastSibling();
    Stage().Carousel()->InitDragNDrop(characterNode);
    c->SetOpacity(true);
}

void DragNDropController::Describe(ComponentTypeBuilder<DragNDropController>&) {}

}  // namespace bs
