// The unlock reveal: the locked character grows to the screen centre as a black silhouette, the
// lock shakes and flies off, the colours fade in and it glides back to where it stood (5.1 s).
#include "engine/core/Time.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/rig/RigRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/CharactersCarousel.h"

namespace bs {

namespace {
constexpr int REVEAL_SORTING_ORDER = 10000;
// Moments of the reveal, in real seconds after the tap.
constexpr double SHAKE_AT = 1.0;      // the lock shakes
constexpr double UNLOCK_AT = 1.5;     // at the centre: unlocked
constexpr double LOCK_AWAY_AT = 2.2;  // the lock flies off, the colours fade in
constexpr double SHRINK_AT = 3.6;     // coloured: back to its size and its place
constexpr double END_AT = 5.1;        // back in its slot
constexpr float GROW_DURATION = 1.5f;
constexpr float SHAKE_DURATION = 1.5f;
constexpr float LOCK_FLY_DURATION = 3.0f;
constexpr float COLOUR_DURATION = 1.4f;
constexpr float SHRINK_DURATION = 1.4f;
constexpr float RETURN_DURATION = 1.5f;
const Vector3 LOCK_AWAY_POSITION{50, 50, 0};

// Waits until `at` seconds of real time after `start`, so that the moments do not drift by a frame
// at each step.
detail::WaitAwaiter Until(double start, double at) {
    return WaitForSecondsRealtime(start + at - Time::UnscaledTimeSinceStart());
}
}  // namespace

void CharacterBase::OnUnlock() { StartRoutine(Reveal()); }

Routine CharacterBase::Reveal() {
    const double start = Time::UnscaledTimeSinceStart();
    Node* node = GetNode();
    if (CharactersCarousel* carousel = Stage().Carousel()) carousel->SetInteractive(false);
    _revealing = true;

    Camera* camera = Camera::Main();
    Vector3 target = node->Position();
    if (camera) {
        float depth = node->Position().z - camera->GetNode()->Position().z;
        const Vector2 centre = Screen::ViewRect().center();
        target = camera->ScreenToWorldPoint({centre.x, centre.y, depth});
    }
    auto* canvas = node->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = REVEAL_SORTING_ORDER;
    _temporaryCanvas = canvas;
    const Vector3 startPosition = node->Position();
    RecordDragStart();
    if (RigRenderer* rig = _rig.Get()) {
        rig->SetColor({0, 0, 0, 1});
        rig->SetMaterialName(_default);
    }
    // Three levels up (for a carousel character: out of the content and viewport, onto the carousel).
    Node* up = node->Parent();
    for (int i = 0; i < 2 && up && up->Parent(); ++i) up = up->Parent();
    if (up) {
        node->SetParent(up, true);
        node->SetAsLastSibling();
    }
    Tweens::LocalScale(node, node->LocalScale() * 2.0f, GROW_DURATION);
    TweenHandle rise = Tweens::Position(node, target, GROW_DURATION).SetEase(Ease::OutBounce);

    co_await Until(start, SHAKE_AT);
    if (Image* lock = _lockImage.Get())
        Tweens::PunchRotation(lock->GetNode(), {0, 0, 45}, SHAKE_DURATION, 5, 1).SetEase(Ease::Linear);

    co_await Until(start, UNLOCK_AT);
    rise.Kill(true);
    SetIsLocked(false);
    if (Image* lock = _lockImage.Get()) lock->SetEnabled(true);

    co_await Until(start, LOCK_AWAY_AT);
    if (Image* lock = _lockImage.Get())
        Tweens::Position(lock->GetNode(), LOCK_AWAY_POSITION, LOCK_FLY_DURATION).SetEase(Ease::OutBounce);
    TweenHandle colour;
    if (RigRenderer* rig = _rig.Get()) {
        Ref<RigRenderer> rigRef(rig);
        colour = Tweens::ToColor(
                     rig, [rigRef] { return rigRef ? rigRef->GetColor() : Color::White(); },
                     [rigRef](Color c) {
                         if (rigRef) rigRef->SetColor(c);
                     },
                     Color::White(), COLOUR_DURATION)
                     .SetEase(Ease::Flash);
    }

    co_await Until(start, SHRINK_AT);
    colour.Kill(true);
    Tweens::LocalScale(node, _initialScale, SHRINK_DURATION).SetEase(Ease::Linear);
    TweenHandle back = Tweens::Position(node, startPosition, RETURN_DURATION).SetEase(Ease::OutBounce);

    co_await Until(start, END_AT);
    back.Kill(true);
    if (Canvas* c = _temporaryCanvas.Get()) Object::Destroy(c);
    _temporaryCanvas = nullptr;
    if (Node* parent = _dragStart.parent.Get()) {
        node->SetParent(parent, true);
        node->SetSiblingIndex(_dragStart.siblingIndex);
        // Back among the row's panels: the row re-reads itself with the character in it.
        if (CharactersCarousel* carousel = Stage().Carousel(); carousel && parent == carousel->Glider()->Content())
            carousel->InitDragNDrop(node);
    }
    _revealing = false;
    if (CharactersCarousel* carousel = Stage().Carousel()) carousel->SetInteractive(true);
}

}  // namespace bs
