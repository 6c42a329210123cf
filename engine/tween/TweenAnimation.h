#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace bs {

// An authored tween on its own node, started with the scene: say a guiding hand that swipes across
// the screen again and again. The tween targets the node, so killing the node's tweens stops it.
class TweenAnimation : public Component {
public:
    enum class Property : int32_t { AnchoredPosition = 0, LocalScale = 1 };

    Property property = Property::AnchoredPosition;
    Vector3 to{};
    float duration = 1;
    float delay = 0;
    int loops = -1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;

    TweenHandle Tween() const { return _tween; }

    void Start() override;
    static void Describe(ComponentTypeBuilder<TweenAnimation>& t);

private:
    TweenHandle _tween;
};

void RegisterTweenComponents();

}  // namespace bs
