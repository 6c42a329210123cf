#include "game/stage/CharactersCarousel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/stage/SpotMiniGame.h"
#include "game/stage/StageSceneChecks.h"

namespace bs {

CharactersCarousel* CharactersCarousel::Instance = nullptr;

namespace {
const Vector3 HAND_SLIDE_TARGET{770, 450, 1000};
constexpr float HAND_PULSE_DURATION = 1;
constexpr float HAND_SLIDE_DELAY = 1;
constexpr float HAND_SLIDE_DURATION = 1;
constexpr float HAND_SHRINK_DURATION = 0.25f;
constexpr float APPEAR_END_DELAY = 0.5f;
}  // namespace

void CharactersCarousel::Awake() {
    Instance = this;
    Stage().SetCarousel(this);
    if (Image* hand = _handGuide.Get()) {
        Node* handNode = hand->GetNode();
        _handGuideTween = Tweens::PunchLocalScale(handNode, handNode->LocalScale() * 1.01f, HAND_PULSE_DURATION, 1, 1)
                              .SetEase(Ease::InElastic)
                              .SetLoops(-1, LoopType::Restart);
        Ref<Node> handRef(handNode);
        Tweens::DelayedCall(HAND_SLIDE_DELAY, [handRef] {
            if (Node* h = handRef.Get())
                Tweens::LocalPosition(h, HAND_SLIDE_TARGET, HAND_SLIDE_DURATION).SetLoops(-1, LoopType::Restart);
        });
    }
}

void CharactersCarousel::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    Stage().LeaveCarousel(this);
    if (_handGuideTween.IsActive()) _handGuideTween.Kill(false);
}

bool CharactersCarousel::IsAnimating() const {
    PanelGlider* g = _panelGlider.Get();
    return (g && g->IsAnimating) || _appearAnimation;
}

void CharactersCarousel::DismissHandGuide() {
    _handGuideTween.Kill(false);
    _handGuideTween = TweenHandle();
    Node* handNode = _handGuide->GetNode();
    Ref<Node> handRef(handNode);
    Tweens::LocalScale(handNode, {0, 0, 0}, HAND_SHRINK_DURATION).OnComplete([handRef] {
        // The picture goes with its node, so the guide reads as gone.
        if (Node* h = handRef.Get()) Object::Destroy(h);
    });
}

void CharactersCarousel::Update() {
    if (Input::GetMouseButtonDown(0) && _handGuideTween.IsActive() && _handGuide) DismissHandGuide();
    bool animating = IsAnimating();
    if (Image* vp = _viewport.Get()) vp->SetRaycastTarget(!animating);
    // Only while interactive: a switched-off scroll view neither moves nor slows down, so drift added
    // during a long drag or an unlock reveal would pile up and fling the row once it is back.
    if (!animating && !_handGuide && !Stage().MiniGameOpen() && _moveCarousel && _isInteractive)
        _panelGlider->AddVelocity({DRIFT_SPEED * Time::DeltaTime(), 0});
}

void CharactersCarousel::SetInteractive(bool flag) {
    _isInteractive = flag;
    if (Image* vp = _viewport.Get()) vp->SetRaycastTarget(flag && !IsAnimating());
    if (ScrollRect* sv = _scrollView.Get()) sv->SetEnabled(flag);
    if (PanelGlider* g = _panelGlider.Get()) g->SetEnabled(flag);
}

void CharactersCarousel::Interacted() {
    CancelInvoke("ContinueMovingCarousel");
    _moveCarousel = false;
    Invoke("ContinueMovingCarousel", DRIFT_PAUSE, [this] { ContinueMovingCarousel(); });
}

void CharactersCarousel::RealignCharacters(int siblingIndex, Node* node, bool backToCarousel) {
    _panelGlider->Realign(siblingIndex, node, backToCarousel);
    // The row slides from now on: a press in the very next frame must not start a swipe of the row
    // under a character gliding into it (the per-frame update would shut the viewport a frame late).
    if (IsAnimating())
        if (Image* vp = _viewport.Get()) vp->SetRaycastTarget(false);
}

void CharactersCarousel::ForceRealign(Node*) { _panelGlider->Setup(); }

void CharactersCarousel::InitDragNDrop(Node* tm) { _panelGlider->InitDragNDrop(tm, 0); }

void CharactersCarousel::HideCarousel(float duration, Ease ease) {
    Tweens::AnchoredPositionY(_panelGlider->GetNode(), HIDDEN_Y, duration).SetEase(ease);
}

void CharactersCarousel::ShowCarousel(float duration, Ease ease) {
    Tweens::AnchoredPositionY(_panelGlider->GetNode(), SHOWN_Y, duration).SetEase(ease);
}

void CharactersCarousel::AppearAnimationEnd() {
    Ref<Image> viewport = _viewport;
    Tweens::DelayedCall(APPEAR_END_DELAY, [viewport] {
        if (Image* vp = viewport.Get()) vp->SetRaycastTarget(true);
    });
    _moveCarousel = true;
    _appearAnimation = false;
}

void CharactersCarousel::CheckSceneData(std::vector<std::string>& problems) const {
    const std::string name = GetNode()->Name();
    // A release over the strip is a drop into the row: the ray finds the strip by its collider's
    // layer. (A carousel that no drag reaches, as in the scroller demo, needs no collider.)
    if (GetNode()->GetComponent<BoxCollider2D>())
        CheckColliderLayer("characters carousel '" + name + "'", *GetNode(), "Carousel", problems);
    if (!_panelGlider || !_viewport || !_scrollView) {
        problems.push_back("characters carousel '" + name + "' needs its scroller, viewport image and scroll view");
        return;
    }
    // Culling deactivates characters, which stops their loops: the band would fall out of step.
    if (_panelGlider->useOcclusionCulling)
        problems.push_back("characters carousel '" + name + "' must not cull its characters");
    if (!CarouselRow::Claims(*_panelGlider))
        problems.push_back("characters carousel '" + name + "': its scroller is not in carousel mode");
}

void CharactersCarousel::Describe(ComponentTypeBuilder<CharactersCarousel>& t) {
    t.Field("_panelGlider", &CharactersCarousel::_panelGlider)
        .Field("_viewport", &CharactersCarousel::_viewport)
        .Field("_scrollView", &CharactersCarousel::_scrollView)
        .Field("_handGuide", &CharactersCarousel::_handGuide)
        .Field("_moveCarousel", &CharactersCarousel::_moveCarousel)
        .Field("_appearAnimation", &CharactersCarousel::_appearAnimation)
        .State("_isInteractive", &CharactersCarousel::_isInteractive)
        .Method("AppearAnimationEnd", &CharactersCarousel::AppearAnimationEnd);
}

}  // namespace bs
