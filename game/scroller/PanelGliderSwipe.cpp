#include <algorithm>
#include <cmath>

#include "engine/ui/UiView.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

// How much of panel `index` the window shows along the list's axis, in screen pixels: on a narrow
// window a wide panel is only partly there, and a swipe is judged against what the child sees.
float PanelGlider::VisiblePanelLength(int index, const Camera* camera) const {
    if (index < 0 || index >= int(_panels.size()) || !_panels[size_t(index)]) return 0;
    const Node& panel = *_panels[size_t(index)];
    UiView view = UiView::Of(camera);
    Affine2D m = view.NodeToScreen(panel);
    Rect r = panel.GetRect();
    const Vector2 corners[] = {m.Apply(r.min()), m.Apply(r.max()), m.Apply({r.x, r.y + r.height}),
                               m.Apply({r.x + r.width, r.y})};
    bool horizontal = movementAxis == MovementAxis::Horizontal;
    float lo = INFINITY, hi = -INFINITY;
    for (Vector2 c : corners) {
        float v = horizontal ? c.x : c.y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    float window = horizontal ? view.ScreenWidth() : view.ScreenHeight();
    return std::max(0.0f, std::min(hi, window) - std::max(lo, 0.0f));
}

// A slow swipe still on the panel it began on turns the page once the finger has travelled
// minimumSwipeFraction of that panel's visible length: finger right or up goes to the previous panel
// (it comes in from that side), left or down to the next. False when the swipe decides nothing.
bool PanelGlider::TurnOnLongSwipe() {
    if (minimumSwipeFraction <= 0 || movementType == MovementType::Free) return false;
    if (_swipeVisibleLength <= 0 || _nearestPanel != _swipeStartPanel) return false;
    if (std::fabs(_swipeTravel) < minimumSwipeFraction * _swipeVisibleLength) return false;
    if (_swipeTravel > 0)
        GoToPreviousPanel();
    else
        GoToNextPanel();
    return true;
}

}  // namespace bs
