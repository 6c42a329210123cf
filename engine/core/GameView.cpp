#include "engine/core/GameView.h"

#include <algorithm>
#include <cmath>

namespace bs {

Rect GameView::Fit(int windowWidth, int windowHeight, int bottomInset) {
    const int width = std::max(1, windowWidth), height = std::max(1, windowHeight);
    // A banner never takes more than half the window: the game stays playable in a short window.
    const int inset = std::clamp(bottomInset, 0, height / 2);
    const int available = height - inset;
    const int tallest = std::max(1, int(std::floor(float(width) / MIN_ASPECT)));
    const int viewHeight = std::min(available, tallest);
    const int y = inset + (available - viewHeight) / 2;
    return {0, float(y), float(width), float(viewHeight)};
}

}  // namespace bs
