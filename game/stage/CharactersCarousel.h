#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/scroller/PanelGlider.h"
#include "game/stage/StageContext.h"

namespace bs {

class Image;
class ScrollRect;

// The strip of waiting characters along the bottom of a stage: a facade over its carousel-mode
// scroller that adds the hand guide, the automatic drift, the interactive switch and the slides
// used by the mini-games.
class CharactersCarousel : public Component {
public:
    // The stage this component belongs to (its scene's), taken when it wakes.
    StageContext& Stage() const { return _stage.Of(*this); }

    static CharactersCarousel* Instance;

    static constexpr float DRIFT_SPEED = 500;  // UI units per second
    static constexpr float DRIFT_PAUSE = 3;    // seconds after each touch
    static constexpr float SHOWN_Y = 70;
    static constexpr float HIDDEN_Y = -500;

    bool IsAnimating() const;
    float DistBetweenElements() const { return _panelGlider->DistBetweenElements(); }
    float DistBetweenElementsGlobal() const { return _panelGlider->DistBetweenElementsGlobal(); }
    bool IsInteractive() const { return _isInteractive; }
    bool IsMoving() const { return _moveCarousel; }
    Image* HandGuide() const { return _handGuide.Get(); }
    PanelGlider* Glider() const { return _panelGlider.Get(); }

    void SetInteractive(bool flag);
    void Interacted();
    void RealignCharacters(int siblingIndex, Node* node, bool backToCarousel);
    void ForceRealign(Node* node);
    void InitDragNDrop(Node* tm);
    PanelGlider::SiblingHit GetSiblingIndex(Vector3 pos) const { return _panelGlider->GetSiblingIndex(pos); }
    void HideCarousel(float duration, Ease ease);
    void ShowCarousel(float duration, Ease ease);
    void AppearAnimationEnd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<CharactersCarousel>& t);

private:
    void ContinueMovingCarousel() { _moveCarousel = true; }
    void DismissHandGuide();

    Ref<PanelGlider> _panelGlider;
    Ref<Image> _viewport;
    Ref<ScrollRect> _scrollView;
    Ref<Image> _handGuide;
    bool _moveCarousel = true;
    bool _appearAnimation = false;
    TweenHandle _handGuideTween;
    bool _isInteractive = true;
    mutable StageLink _stage;
};

}  // namespace bs
