#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics2D.h"
#include "game/stage/StageContext.h"

namespace bs {

class Camera;
class CharacterBase;
class CharactersCarousel;

// Turns the primary pointer into the player's actions on the characters: press to play and light
// the spots, a short press on a locked one to unlock it, press-and-move to drag, release to drop.
class DragNDropController : public Component {
public:
    // The stage this component belongs to (its scene's), taken when it wakes.
    StageContext& Stage() const { return _stage.Of(*this); }

    static DragNDropController* Instance;
    static constexpr float WORLD_TO_SCREEN_Z = 0;
    static constexpr float CAROUSEL_DRAG_DISTANCE = 0.85f;  // world units, vertical only
    static constexpr float SPOT_DRAG_DISTANCE = 0.1f;       // world units, any direction
    static constexpr int HIT_CACHE_SIZE = 3;

    CharacterBase* DraggedCharacter() const { return _dragChar.Get(); }
    CharacterBase* PotentialDrag() const { return _potentialDrag.Get(); }
    bool IsDrag() const { return _isDrag; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<DragNDropController>& t);

private:
    // The component of kind T on the nearest collider under the pointer on the layer number `layer`.
    template <class T>
    T* Raycast(int layer);
    // Inside the window but outside the game view (see GameView).
    static bool OnBarOrBanner(Vector3 screen);
    void OnPress();
    void OnHold(CharactersCarousel& carousel);
    void OnRelease(CharactersCarousel& carousel);
    Vector3 PointerWorldPoint() const;
    void InitDragNDrop(Node* characterNode);
    bool PassedDragDistance(const CharacterBase& c, float d) const;

    int _charactersLayer = -1;
    int _spotLayer = -1;
    int _carouselLayer = -1;
    Ref<Camera> _camera;
    Ref<CharacterBase> _dragChar;
    std::array<RaycastHit2D, HIT_CACHE_SIZE> _raycastHitsCache{};
    Ref<CharacterBase> _potentialDrag;
    Vector3 _potentialDragStartPos{};
    bool _isDrag = false;
    mutable StageLink _stage;
};

}  // namespace bs
