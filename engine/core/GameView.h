#pragma once
#include "engine/math/Rect.h"

namespace bs {

// The part of the window the game lays itself out in, in screen pixels (origin bottom-left): the
// window above the strip kept clear for a banner ad, narrowed to the landscape shapes the layouts are
// made for. A window narrower than MIN_ASPECT (a portrait tablet, a square window) shows the whole
// landscape layout fitted to its width, centred, with bars above and below; every camera and every
// scene canvas maps to this rect, so what a child sees and touches stays inside it.
struct GameView {
    static constexpr float MIN_ASPECT = 4.0f / 3.0f;

    // Whole pixels, at least 1 x 1; a bottom inset is limited to half the window's height.
    static Rect Fit(int windowWidth, int windowHeight, int bottomInset);
};

}  // namespace bs
