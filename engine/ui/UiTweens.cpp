#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace bs::Tweens {

// The tween engine calls get and set only while the target is alive, so they may hold it raw.

TweenHandle Color(Graphic* graphic, bs::Color to, float duration) {
    return ToColor(
        graphic, [graphic] { return graphic->Color(); }, [graphic](bs::Color c) { graphic->SetColor(c); }, to,
        duration);
}

TweenHandle Fade(Graphic* graphic, float alpha, float duration) {
    return To(
        graphic, std::function<float()>([graphic] { return graphic->Alpha(); }),
        [graphic](float a) { graphic->SetAlpha(a); }, alpha, duration);
}

TweenHandle Fade(CanvasGroup* group, float alpha, float duration) {
    return To(
        group, std::function<float()>([group] { return group->alpha; }), [group](float a) { group->SetAlpha(a); },
        alpha, duration);
}

}  // namespace bs::Tweens
