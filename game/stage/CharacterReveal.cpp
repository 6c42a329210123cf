// The unlock reveal: the locked character grows to the screen centre as a black silhouette, the
// lock shakes and flies off, the colours fade in and it glides back to where it stood (5.1 s).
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
constexpr float GROW_DURATION = 1.5f;
constexpr float SHAKE_AT = 1.0f;
constexpr float SHAKE_DURATION = 1.5f;
constexpr float LOCK_AWAY_DELAY = 0.7f;
constexpr float LOCK_FLY_DURATION = 3.0f;
constexpr float COLOUR_DURATION = 1.4f;
constexpr float SHRINK_DURATION = 1.4f;
constexpr float RETURN_DURATION = 1.5f;
const Vector3 LOCK_AWAY_POSITION{50, 50, 0};
}  // namespace

void CharacterBase::OnUnlock() {
    Node* node = GetNode();
    if (CharactersCarousel::Instance) CharactersCarousel::Instance->SetInteractive(false);
    _revealing = true;

    Camera* camera = Camera::Main();
    Vector3 target = node->Position();
    if (camera) {
        float depth = node->Position().z - camera->GetNode()->Position().z;
        target = camera->ScreenToWorldPoint({Screen::Width() / 2.0f, Screen::Height() / 2.0f, depth});
    }

    auto* canvas = node->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = REVEAL_SORTING_ORDER;
    _temporaryCanvas = canvas;

    _revealStartPosition = node->Position();
    DragStartPos = {node->AnchoredPosition().x, node->AnchoredPosition().y, 0};
    DragStartParent = node->Parent();
    DragStartSiblingIndex = node->SiblingIndex();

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
    Ref<CharacterBase> self(this);
    Tweens::DelayedCall(SHAKE_AT, [self] {
        if (self) self->RevealStepA();
    });
    Tweens::Position(node, target, GROW_DURATION).SetEase(Ease::OutBounce).OnComplete([self] {
        if (self) self->RevealStepB();
    });
}

void CharacterBase::RevealStepA() {
    if (Image* lock = _lockImage.Get())
        Tweens::PunchRotation(lock->GetNode(), {0, 0, 45}, SHAKE_DURATION, 5, 1).SetEase(Ease::Linear);
}

void CharacterBase::RevealStepB() {
    SetIsLocked(false);
    if (Image* lock = _lockImage.Get()) lock->SetEnabled(true);
    Ref<CharacterBase> self(this);
    Tweens::DelayedCall(LOCK_AWAY_DELAY, [self] {
        if (self) self->RevealStepC();
    });
}

void CharacterBase::RevealStepC() {
    if (Image* lock = _lockImage.Get())
        Tweens::Position(lock->GetNode(), LOCK_AWAY_POSITION, LOCK_FLY_DURATION).SetEase(Ease::OutBounce);
    Ref<CharacterBase> self(this);
    RigRenderer* rig = _rig.Get();
    if (!rig) {
        RevealStepD();
        return;
    }
    Ref<RigRenderer> rigRef(rig);
    Tweens::ToColor(
        rig, [rigRef] { return rigRef ? rigRef->GetColor() : Color::White(); },
        [rigRef](Color c) {
            if (rigRef) rigRef->SetColor(c);
        },
        Color::White(), COLOUR_DURATION)
        .SetEase(Ease::Flash)
        .OnComplete([self] {
            if (self) self->RevealStepD();
        });
}

void CharacterBase::RevealStepD() {
    Node* node = GetNode();
    Tweens::LocalScale(node, _initialScale, SHRINK_DURATION).SetEase(Ease::Linear);
    Ref<CharacterBase> self(this);
    Tweens::Position(node, _revealStartPosition, RETURN_DURATION).SetEase(Ease::OutBounce).OnComplete([self] {
        if (self) self->RevealStepE();
    });
}

void CharacterBase::RevealStepE() {
    if (Canvas* c = _temporaryCanvas.Get()) Object::Destroy(c);
    _temporaryCanvas = nullptr;
    Node* node = GetNode();
    if (Node* parent = DragStartParent.Get()) {
        node->SetParent(parent, true);
        node->SetSiblingIndex(DragStartSiblingIndex);
    }
    _revealing = false;
    if (CharactersCarousel::Instance) CharactersCarousel::Instance->SetInteractive(true);
}

}  // namespace bs
