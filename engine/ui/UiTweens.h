#pragma once
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"

namespace bs {

class CanvasGroup;
class Graphic;

// Tweens of UI looks. Each dies with its graphic or group.
namespace Tweens {

TweenHandle Color(Graphic* graphic, bs::Color to, float duration);
// The graphic's colour alpha; its RGB stays.
TweenHandle Fade(Graphic* graphic, float alpha, float duration);
TweenHandle Fade(CanvasGroup* group, float alpha, float duration);

}  // namespace Tweens
}  // namespace bs
