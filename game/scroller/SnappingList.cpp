#include "game/scroller/SnappingList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiView.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

// A snapping list's wrapping moves panels to the other end of the child list; the panels keep
// their own order, so panel i stays panel i for the starting panel, the target and the dots.
void SnappingList::ReadPanels() {
    _row.RestoreOwnOrder();
    _row.ReadInChildOrder();
}

void SnappingList::FinishSetup() { SettleAroundView(); }

// An endless list opens with its neighbours on both sides (every stray wraps now, not one a frame
// once it moves), and culling sees the panels where they finally stand.
void SnappingList::SettleAroundView() {
    if (_g.movementType != PanelGlider::MovementType::Fixed) return;
    if (_g.infinitelyScroll) {
        for (int guard = _row.Count(); guard >= 0 && Wrap(true); --guard) {
        }
    }
    if (_g.useOcclusionCulling) _row.Cull(true);
}

// Culling runs after wrapping, so a panel wrapped into view in this frame is shown in this frame
// (with an instant snap the content moves once and stands still afterwards).
void SnappingList::Frame() {
    OnSelectingAndSnapping();
    bool wrapped = Wrap(_wrappedLastFrame);
    _wrappedLastFrame = wrapped;
    _row.Cull(wrapped);
    _row.ApplyEffects();
    _row.FollowFinger();
    _row.MeasureVelocity();
}

bool SnappingList::Wrap(bool forceUpdate) {
    if (!_row.WrapWanted(forceUpdate)) return false;
    if (!_row.Horizontal()) return _row.WrapVertical();
    bool wrapped = WrapOnePanel();
    _row.NameByChildIndex();
    return wrapped;
}

// At most one panel per frame. The panels keep their own order in the list (the child order is only
// the drawing order), so no index changes meaning.
bool SnappingList::WrapOnePanel() {
    float half = _row.WrapHalf();
    float offsetX = _row.ContentOffsetFromCenter().x;
    for (int i = 0; i < int(_row.Panels().size()); ++i) {
        if (_row.WrapAcrossTheSeam(i, half, offsetX)) return true;
    }
    return false;
}

// --- selection and snapping ---

// The view opens on `startingPanel`, topOffset above it.
void SnappingList::OpenOnStartingPanel() {
    _row.OpenOn(_g.startingPanel);
    _currentPanel = _targetPanel = _nearestPanel = _g.startingPanel;
}

void SnappingList::OnSelectingAndSnapping() {
    if (_selected) {
        if ((_row.Dragging() || _row.Pressing()) && _g.swipeGestures) return;
        SnapToTargetPanel();
    } else if (!_row.Dragging()) {
        float speed = _g.ScrollView()->velocity.Length();
        if (speed <= _g.thresholdSnappingSpeed || _g.thresholdSnappingSpeed == -1) SelectTargetPanel();
    }
}

void SnappingList::SelectTargetPanel() {
    _nearestPanel = _row.Nearest(_nearestPanel);
    Vector2 d = _row.DisplacementFromRest(_nearestPanel);
    using Snap = PanelGlider::SnapTarget;
    if (_g.snapTarget == Snap::Nearest || _releaseSpeed <= _g.minimumSwipeSpeed) {
        if (!TurnOnLongSwipe()) GoToPanel(_nearestPanel);
        return;
    }
    Direction dir = _releaseDirection;
    if (_g.snapTarget == Snap::Next) {
        if ((dir == Direction::Right && d.x > 0) || (dir == Direction::Up && d.y > 0)) return GoToPreviousPanel();
        if ((dir == Direction::Left && d.x < 0) || (dir == Direction::Down && d.y < 0)) return GoToNextPanel();
    } else if (_g.snapTarget == Snap::Previous) {
        if ((dir == Direction::Right && d.x < 0) || (dir == Direction::Up && d.y < 0)) return GoToNextPanel();
        if ((dir == Direction::Left && d.x > 0) || (dir == Direction::Down && d.y > 0)) return GoToPreviousPanel();
    }
    GoToPanel(_nearestPanel);
}

void SnappingList::SnapToTargetPanel() {
    const auto& panels = _row.Panels();
    if (_targetPanel < 0 || _targetPanel >= int(panels.size()) || !panels[size_t(_targetPanel)]) return;
    Node* content = _row.Content();
    Vector2 o = _row.OpeningOffset();
    Vector2 p = panels[size_t(_targetPanel)]->AnchoredPosition();
    Vector2 target{o.x - p.x, o.y + _g.topOffset - p.y};
    float t = std::clamp(_row.FrameTime() * _g.snappingSpeed, 0.0f, 1.0f);
    Vector2 c = content->AnchoredPosition();
    c = t >= 1 ? target : c + (target - c) * t;
    content->SetAnchoredPosition(c);
    if (_currentPanel != _targetPanel) {
        // Arrival is measured along the list's axis from where the view rests (topOffset above the
        // panel), so an offset of any size still arrives.
        Vector2 left = target - c;
        float remaining = _g.movementType == PanelGlider::MovementType::Free ? left.Length()
                          : _row.Horizontal()                                ? std::fabs(left.x)
                                                                             : std::fabs(left.y);
        float width = _row.Viewport()->GetRect().width;
        if (remaining < width / 10) {
            _currentPanel = _targetPanel;
            _g.onPanelChanged.Invoke();
        } else {
            _g.onPanelChanging.Invoke();
        }
    }
}

void SnappingList::GoToPanel(int panelNumber) {
    _selected = true;
    _targetPanel = panelNumber;
    _g.onPanelSelected.Invoke();
    ShowUsefulArrows();
    if (_g.pagination) ShowTargetOnToggles();
    if (_g.hardSnap && _g.ScrollView()) _g.ScrollView()->inertia = false;
}

// On an emptied list there is no panel to step to: the indices stay in range for the next Add.
void SnappingList::GoToNextPanel() {
    int n = _row.Count();
    if (n == 0) return;
    _nearestPanel = _row.Nearest(_nearestPanel);
    if (_nearestPanel == n - 1)
        GoToPanel(_g.infinitelyScroll ? 0 : _nearestPanel);
    else
        GoToPanel(_nearestPanel + 1);
}

void SnappingList::GoToPreviousPanel() {
    int n = _row.Count();
    if (n == 0) return;
    _nearestPanel = _row.Nearest(_nearestPanel);
    if (_nearestPanel == 0)
        GoToPanel(_g.infinitelyScroll ? n - 1 : 0);
    else
        GoToPanel(_nearestPanel - 1);
}

// --- buttons and dots ---

void SnappingList::WireButtons() {
    Ref<PanelGlider> self(&_g);
    if (Button* prev = _g.previousButton.Get()) {
        prev->onClick.RemoveAllListeners();
        prev->onClick.AddListener([self] {
            if (self) self->GoToPreviousPanel();
        });
    }
    if (Button* next = _g.nextButton.Get()) {
        next->onClick.RemoveAllListeners();
        next->onClick.AddListener([self] {
            if (self) self->GoToNextPanel();
        });
    }
}

// An arrow that leads nowhere (at the first or last panel of a list that does not wrap) is hidden, and
// shown again as soon as the list is on its way elsewhere.
void SnappingList::ShowUsefulArrows() {
    int last = _row.Count() - 1;
    if (Button* prev = _g.previousButton.Get()) prev->GetNode()->SetActive(_g.infinitelyScroll || _targetPanel > 0);
    if (Button* next = _g.nextButton.Get()) next->GetNode()->SetActive(_g.infinitelyScroll || _targetPanel < last);
}

// One page dot per panel: turning dot i on goes to panel i. The dots are set without notifying,
// so showing the target never selects it a second time.
void SnappingList::SetUpPagination() {
    Node* pag = _g.pagination.Get();
    if (!pag) return;
    std::vector<Toggle*> found;
    pag->GetComponentsInChildren<Toggle>(found, false);
    _toggles.assign(found.begin(), found.end());
    Ref<PanelGlider> self(&_g);
    for (size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* tg = _toggles[i].Get();
        if (!tg) continue;
        tg->SetIsOnWithoutNotify(int(i) == _g.startingPanel);
        tg->SetInteractable(int(i) != _targetPanel);
        tg->onValueChanged.RemoveAllListeners();
        Ref<Toggle> toggle(tg);
        int index = int(i);
        tg->onValueChanged.AddListener([self, toggle, index](bool) {
            if (self && toggle && toggle->IsOn() && self->toggleNavigation) self->GoToPanel(index);
        });
    }
}

void SnappingList::ShowTargetOnToggles() {
    for (size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* tg = _toggles[i].Get();
        if (!tg) continue;
        tg->SetIsOnWithoutNotify(int(i) == _targetPanel);
        tg->SetInteractable(int(i) != _targetPanel);
    }
}

// --- the pointer ---

// A release that comes while the scroller is off never reaches it: it does not stay held.
void SnappingList::OnDisable() {
    _row.SetPressing(false);
    _row.SetDragging(false);
}

// Back on while the finger still drags the scroll view: the drag is the list's again, as if it had
// just begun, so the glide does not pull against the finger.
void SnappingList::OnEnable() {
    ScrollRect* sv = _g.ScrollView();
    if (!sv || !sv->IsDragging()) return;
    if (_g.hardSnap) sv->inertia = true;
    _row.SetPressing(true);
    _row.SetDragging(true);
    _selected = false;
}

void SnappingList::OnPointerDown() { _row.SetPressing(true); }
void SnappingList::OnPointerUp() { _row.SetPressing(false); }

void SnappingList::OnBeginDrag(const PointerEventData& e) {
    if (_g.hardSnap && _g.ScrollView()) _g.ScrollView()->inertia = true;
    _swipeStartPanel = _row.Nearest(_nearestPanel);
    _swipeVisibleLength = VisiblePanelLength(_swipeStartPanel, e.camera);
    _swipeTravel = 0;
    _row.SetDragging(true);
    _selected = false;
}

void SnappingList::OnDrag() {
    if (_row.Dragging()) _g.onPanelSelecting.Invoke();
}

void SnappingList::OnEndDrag(const PointerEventData& e) {
    _row.SetDragging(false);
    Vector2 travel = e.position - e.pressPosition;
    _swipeTravel = _row.Horizontal() ? travel.x : travel.y;
    ScrollRect* sv = _g.ScrollView();
    Vector2 v = sv ? sv->velocity : Vector2{};
    if (_row.Horizontal())
        _releaseDirection = v.x > 0 ? Direction::Right : Direction::Left;
    else
        _releaseDirection = v.y > 0 ? Direction::Up : Direction::Down;
    _releaseSpeed = v.Length();
}

// How much of panel `index` the window shows along the list's axis, in screen pixels: on a narrow
// window a wide panel is only partly there, and a swipe is judged against what the child sees.
float SnappingList::VisiblePanelLength(int index, const Camera* camera) const {
    const auto& panels = _row.Panels();
    if (index < 0 || index >= int(panels.size()) || !panels[size_t(index)]) return 0;
    const Node& panel = *panels[size_t(index)];
    UiView view = UiView::Of(camera);
    Affine2D m = view.NodeToScreen(panel);
    Rect r = panel.GetRect();
    const Vector2 corners[] = {m.Apply(r.min()), m.Apply(r.max()), m.Apply({r.x, r.y + r.height}),
                               m.Apply({r.x + r.width, r.y})};
    bool horizontal = _row.Horizontal();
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
bool SnappingList::TurnOnLongSwipe() {
    if (_g.minimumSwipeFraction <= 0 || _g.movementType == PanelGlider::MovementType::Free) return false;
    if (_swipeVisibleLength <= 0 || _nearestPanel != _swipeStartPanel) return false;
    if (std::fabs(_swipeTravel) < _g.minimumSwipeFraction * _swipeVisibleLength) return false;
    if (_swipeTravel > 0)
        GoToPreviousPanel();
    else
        GoToNextPanel();
    return true;
}

}  // namespace bs
