#include "game/stage/DragNDropController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/minigames/MiniGameBase.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

DragNDropController* DragNDropController::Instance = nullptr;

void DragNDropController::Awake() {
    Instance = this;
    _camera = Camera::Main();
    _charactersLayer = Layers::NameToLayer("Characters");
    _spotLayer = Layers::NameToLayer("DragNDropSpot");
    _carouselLayer = Layers::NameToLayer("Carousel");
}

void DragNDropController::Start() { DragNDropSpot::UnhighlightSpots(); }

void DragNDropController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Vector3 DragNDropController::PointerWorldPoint() const {
    Vector3 p = Input::MousePosition();
    Camera* cam = _camera ? _camera.Get() : Camera::Main();
    return cam ? cam->ScreenToWorldPoint({p.x, p.y, WORLD_TO_SCREEN_Z}) : p;
}

template <class T>
T* DragNDropController::Raycast(int layerMask) {
    _raycastHitsCache.fill(RaycastHit2D{});
    Camera* cam = _camera ? _camera.Get() : Camera::Main();
    if (!cam) return nullptr;
    Ray ray = cam->ScreenPointToRay(Input::MousePosition());
    int count = Physics2D::GetRayIntersectionNonAlloc(ray, _raycastHitsCache.data(), HIT_CACHE_SIZE);
    if (count == 0) return nullptr;
    for (const RaycastHit2D& hit : _raycastHitsCache) {
        if (!hit.collider) continue;
        Node* node = hit.collider->GetNode();
        if (node->Layer() == layerMask) return node->GetComponent<T>();
    }
    return nullptr;
}

bool DragNDropController::PassedDragDistance(const CharacterBase& c, float d) const {
    return (d > SPOT_DRAG_DISTANCE && c.Place() == CharacterPlace::InSpot) ||
           (d > CAROUSEL_DRAG_DISTANCE && c.Place() == CharacterPlace::InCarousel);
}

void DragNDropController::Update() {
    CharactersCarousel* carousel = CharactersCarousel::Instance;
    if (MiniGameIsActive()) return;
    if (!carousel || carousel->IsAnimating()) return;

    if (Input::GetMouseButtonDown(0) && carousel->IsInteractive()) {
        if (CharacterBase* c = Raycast<CharacterBase>(_charactersLayer)) {
            _potentialDrag = c;
            if (!c->IsLocked()) {
                if (!c->CurrentSpot) DragNDropSpot::HighlightSpots();
                c->OnTap();
            }
            _potentialDragStartPos = PointerWorldPoint();
        }
    }

    if (Input::GetMouseButton(0)) {
        if (CharacterBase* c = _potentialDrag.Get()) {
            Vector3 p = PointerWorldPoint();
            if (c->Place() == CharacterPlace::InCarousel) p.x = _potentialDragStartPos.x;
            float d = Vector3::Distance(_potentialDragStartPos, p);
            if (PassedDragDistance(*c, d)) {
                if (c->IsLocked()) {
                    _isDrag = true;
                } else {
                    carousel->SetInteractive(false);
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

    if (Input::GetMouseButtonUp(0)) {
        // Every release fades the glows, also when a move below fails.
        struct Unhighlight {
            ~Unhighlight() { DragNDropSpot::UnhighlightSpots(); }
        } unhighlight;
        if (CharacterBase* c = _potentialDrag.Get()) {
            if (c->IsLocked() && !_dragChar && !_isDrag) {
                float d = Vector3::Distance(_potentialDragStartPos, PointerWorldPoint());
                if (!PassedDragDistance(*c, d)) c->OnUnlock();
            }
            c->CancelDrag();
            _potentialDrag = nullptr;
        }
        _isDrag = false;
        if (CharacterBase* dragged = _dragChar.Get()) {
            carousel->SetInteractive(true);
            dragged->SetOpacity(false);
            _dragChar = nullptr;  // cleared first: a failing move must not leave a dangling drag
            if (DragNDropSpot* spot = Raycast<DragNDropSpot>(_spotLayer))
                dragged->EndDrag(spot, std::nullopt);
            else if (Raycast<CharactersCarousel>(_carouselLayer))
                dragged->EndDrag(nullptr, PointerWorldPoint());
            else
                dragged->EndDrag(nullptr, std::nullopt);
        }
    }
}

void DragNDropController::InitDragNDrop(Node* characterNode) {
    if (_dragChar) return;
    CharacterBase* c = characterNode->GetComponent<CharacterBase>();
    _dragChar = c;
    c->StartDrag();
    characterNode->SetParent(characterNode->Root(), true);
    characterNode->SetAsLastSibling();
    CharactersCarousel::Instance->InitDragNDrop(characterNode);
    c->SetOpacity(true);
}

void DragNDropController::Describe(ComponentTypeBuilder<DragNDropController>&) {}

}  // namespace bs
