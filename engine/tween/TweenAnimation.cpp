/*
 * Start turns the authored fields into one tween on the component's own node and keeps its handle,
 * while Describe publishes those same fields by name for the component registry.
 */
#include "engine/tween/TweenAnimation.h"

#include "engine/core/ComponentRegistry.h"

namespace bs {

void TweenAnimation::Start() {
    Node* node = GetNode();
    _tween = property == Property::LocalScale ? Tweens::LocalScale(node, to, duration)
                                              : Tweens::AnchoredPosition3D(node, to, duration);
    // The delay is waited out once, before the first loop. With the default loops of -1 the tween
    // repeats until killed.
    _tween.SetEase(ease).SetLoops(loops, loopType).SetDelay(delay);
}

void TweenAnimation::Describe(ComponentTypeBuilder<TweenAnimation>& t) {
    t.Field("property", &TweenAnimation::property)
        .Field("to", &TweenAnimation::to)
        .Field("duration", &TweenAnimation::duration)
        .Field("delay", &TweenAnimation::delay)
        .Field("loops", &TweenAnimation::loops)
        .Field("loopType", &TweenAnimation::loopType)
        .Field("ease", &TweenAnimation::ease);
}

void RegisterTweenComponents() {
    ComponentRegistry::Register<TweenAnimation>("TweenAnimation", [](auto& t) { TweenAnimation::Describe(t); });
}

}  // namespace bs
