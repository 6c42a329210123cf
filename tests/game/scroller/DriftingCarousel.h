#pragma once
#include "engine/math/AnimationCurve.h"
#include "game/scroller/PanelGlider.h"

namespace bs::test {

// The stage's row of musicians as the scroller benchmark and the scroller allocation test drive it:
// 19 panels of 200 x 260 in carousel mode on a 1920 x 300 strip, wrapping endlessly, culled outside
// the view and lifted along the stages' height curve, drifting right as the carousel pushes it.
struct DriftingCarousel {
    static constexpr int PANELS = 19;
    static constexpr Vector2 STRIP{1920, 300};
    static constexpr float DRIFT_SPEED = 500;  // UI units per second, the carousel's push

    static AnimationCurve Heights() {
        return AnimationCurve({{-1300, -0.03f, 0, 0}, {0, 0.05f, 0, 0}, {1300, -0.03f, 0, 0}});
    }

    static void Configure(PanelGlider& g) {
        g.isCharactersCarousel = true;
        g.sizeControl = PanelGlider::SizeControl::Manual;
        g.size = {200, 260};
        g.automaticLayoutSpacing = 0.25f;
        g.infinitelyScroll = true;
        g.infiniteScrollingEndSpacing = 0.25f;
        g.useOcclusionCulling = true;
        TransitionEffect e;
        e.label = "localScale.y";
        e.function = Heights();
        g.transitionEffects = {e};
    }
};

}  // namespace bs::test
