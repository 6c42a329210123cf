#include "game/scroller/PanelGlider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

namespace bs {

namespace {
const char* PREFIX = "<b>[PanelGlider]</b> ";

}  // namespace

// The name a panel gets from a number; compared first so an unchanged name costs nothing.
void SetNameToNumber(Node* node, int number) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
    std::string_view name(buf, size_t(end - buf));
    if (node->Name() != name) node->SetName(std::string(name));
}

// --- properties ---

Node* PanelGlider::Content() const { return scrollView ? scrollView->content.Get() : nullptr; }
Node* PanelGlider::Viewport() const { return scrollView ? scrollView->Viewport() : nullptr; }
int PanelGlider::NumberOfPanels() const {
    Node* c = Content();
    return c ? int(c->ChildCount()) : 0;
}

float PanelGlider::FrameTime() const { return useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime(); }

// --- creation ---

void PanelGlider::Awake() { Initialize(); }

// Collects the graphics of panels that joined since the last time; panels already known keep the
// graphics found when they joined, so a panel culled at the moment of an add or remove keeps its
// colour effects. Entries of destroyed panels are dropped.
void PanelGlider::Initialize() {
    scrollView = GetComponent<ScrollRect>();
    std::erase_if(panelGraphics, [](const auto& entry) { return !entry.second.panel; });
    std::erase_if(_effectAngles, [](const auto& entry) { return !entry.second.panel; });
    Node* content = Content();
    if (!content) return;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        Node* panel = content->Child(i);
        auto it = panelGraphics.find(panel);
        if (it == panelGraphics.end() || it->second.panel.Get() != panel) CollectGraphics(panel);
    }
}

// The enabled graphics in the panel's subtree that show whenever the panel itself does: the
// panel's own active flag (culling switches it) does not count.
void PanelGlider::CollectGraphics(Node* panel) {
    std::vector<Graphic*> found;
    panel->GetComponentsInChildren<Graphic>(found, true);
    PanelGraphicList& entry = panelGraphics[panel];
    entry.panel = panel;
    entry.graphics.clear();
    for (Graphic* g : found) {
        if (!g->Enabled()) continue;
        bool shown = true;
        for (const Node* n = g->GetNode(); n && n != panel; n = n->Parent()) shown = shown && n->ActiveSelf();
        if (shown) entry.graphics.emplace_back(g);
    }
}

// A bad configuration switches the scroller off: the list stays as authored and the game goes on.
void PanelGlider::Start() {
    if (!Validate()) {
        Log::Error(std::string(PREFIX) + "Invalid configuration.", GetNode());
        SetEnabled(false);
        return;
    }
    Setup();
}

// A release that comes while the scroller is off never reaches it: it does not stay held.
void PanelGlider::OnDisable() {
    pressing = false;
    dragging = false;
}

// Back on while the finger still drags the scroll view: the drag is the list's again, as if it had
// just begun, so the glide does not pull against the finger.
void PanelGlider::OnEnable() {
    ScrollRect* sv = scrollView.Get();
    if (!sv || !sv->IsDragging()) return;
    if (hardSnap) sv->inertia = true;
    pressing = true;
    dragging = true;
    selected = false;
}

bool PanelGlider::Validate() {
    bool valid = true;
    if (Node* p = pagination.Get(); p && int(p->ChildCount()) != NumberOfPanels()) {
        Log::Error(std::string(PREFIX) +
                       "The number of Toggles should be equivalent to the number of Panels. There are currently " +
                       std::to_string(p->ChildCount()) + " Toggles and " + std::to_string(NumberOfPanels()) +
                       " Panels. If you are adding Panels dynamically during runtime, please update your pagination to "
                       "reflect the number of Panels you will have before adding.",
                   GetNode());
        valid = false;
    }
    if (snappingSpeed < 0) {
        Log::Error(std::string(PREFIX) + "Snapping speed cannot be negative.", GetNode());
        valid = false;
    }
    return valid;
}

// --- set-up ---

Vector2 PanelGlider::OpeningOffset() const {
    Rect vp = Viewport()->GetRect();
    bool freeMode = movementType == MovementType::Free;
    float xo = (movementAxis == MovementAxis::Horizontal || freeMode) ? vp.width / 2 : 0;
    float yo = (movementAxis == MovementAxis::Vertical || freeMode) ? vp.height / 2 : 0;
    return {xo, yo};
}

void PanelGlider::LayOutContent(int n) {
    Node* content = Content();
    float s = automaticLayoutSpacing, w = size.x, h = size.y;
    if (movementAxis == MovementAxis::Horizontal) {
        content->SetAnchorMin({0, 0.5f});
        content->SetAnchorMax({0, 0.5f});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({w * (1 + s) * n - s * w, h});
    } else {
        content->SetAnchorMin({0.5f, 0});
        content->SetAnchorMax({0.5f, 0});
        content->SetPivot({0.5f, 0});
        content->SetSizeDelta({w, h * (1 + s) * n - s * h});
    }
}

// A snapping list's wrapping moves panels to the other end of the child list; the panels keep
// their own order, so panel i stays panel i for the starting panel, the target and the dots. This
// puts the children back in that order, as long as they are still exactly the list's panels.
void PanelGlider::RestorePanelOrder() {
    Node* content = Content();
    std::erase_if(_panels, [](const Ref<Node>& p) { return !p; });
    if (_panels.size() != content->ChildCount()) return;
    for (const Ref<Node>& p : _panels)
        if (p->Parent() != content) return;
    for (size_t i = 0; i < _panels.size(); ++i) _panels[i]->SetSiblingIndex(int(i));
}

void PanelGlider::ReadPanelsInOwnOrder() {
    if (!isCharactersCarousel) RestorePanelOrder();
    ReadPanelsInChildOrder();
}

int PanelGlider::ClampedPanelIndex(int index) const { return std::clamp(index, 0, std::max(NumberOfPanels() - 1, 0)); }

void PanelGlider::Setup() {
    if (NumberOfPanels() == 0) return;
    LayOutPanels();
    OpenOnStartingPanel();
    WireButtons();
    ShowUsefulArrows();
    SetUpPagination();
    MeasureSpacing();
    SettleAroundView();
    Rearrange(-1);
}

// Drag axes, panel size, the panels' own places and the content around them.
void PanelGlider::LayOutPanels() {
    int n = NumberOfPanels();
    Node* content = Content();
    ScrollRect* sv = scrollView.Get();
    bool fixedMode = movementType == MovementType::Fixed;

    sv->horizontal = fixedMode ? movementAxis == MovementAxis::Horizontal : true;
    sv->vertical = fixedMode ? movementAxis == MovementAxis::Vertical : true;

    if (sizeControl == SizeControl::Fit) {
        Rect own = GetNode()->GetRect();
        size = {own.width, own.height};
    }
    ReadPanelsInOwnOrder();

    if (fixedMode && automaticallyLayout) {
        float s = automaticLayoutSpacing, w = size.x, h = size.y;
        float l = leftMargin, r = rightMargin, t = topMargin, b = bottomMargin;
        bool horizontal = movementAxis == MovementAxis::Horizontal;
        for (int i = 0; i < n; ++i) {
            Node* p = _panels[size_t(i)].Get();
            Vector2 anchor = horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 0};
            p->SetAnchorMin(anchor);
            p->SetAnchorMax(anchor);
            p->SetPivot({((r + l) / 2 - l) / w + 0.5f, ((t + b) / 2 - b) / h + 0.5f});
            p->SetSizeDelta({w - (l + r), h - (t + b)});
            p->SetAnchoredPosition(horizontal ? Vector2{w * (1 + s) * float(i) + w / 2, 0}
                                              : Vector2{0, h * (1 + s) * float(i) + h / 2});
        }
    }

    if (fixedMode) {
        if (automaticallyLayout) LayOutContent(n);
        if (infinitelyScroll) {
            sv->movementType = ScrollRect::MovementType::Unrestricted;
            Rect cr = content->GetRect();
            contentLength = movementAxis == MovementAxis::Horizontal ? cr.width + size.x * infiniteScrollingEndSpacing
                                                                     : cr.height + size.y * infiniteScrollingEndSpacing;
        }
    } else {
        infinitelyScroll = false;
        useOcclusionCulling = false;
        automaticallyLayout = false;
    }
}

// The view opens on `startingPanel`, topOffset above it.
void PanelGlider::OpenOnStartingPanel() {
    Vector2 o = OpeningOffset();
    if (startingPanel >= 0 && startingPanel < int(_panels.size()) && _panels[size_t(startingPanel)]) {
        Vector2 p = _panels[size_t(startingPanel)]->AnchoredPosition();
        Vector2 c{o.x - p.x, o.y + topOffset - p.y};
        Content()->SetAnchoredPosition(c);
        previousContentAnchoredPosition = c;
    }
    _currentPanel = _targetPanel = _nearestPanel = startingPanel;
}

void PanelGlider::WireButtons() {
    Ref<PanelGlider> self(this);
    if (Button* prev = previousButton.Get()) {
        prev->onClick.RemoveAllListeners();
        prev->onClick.AddListener([self] {
            if (self) self->GoToPreviousPanel();
        });
    }
    if (Button* next = nextButton.Get()) {
        next->onClick.RemoveAllListeners();
        next->onClick.AddListener([self] {
            if (self) self->GoToNextPanel();
        });
    }
}

// An arrow that leads nowhere (at the first or last panel of a list that does not wrap) is hidden, and
// shown again as soon as the list is on its way elsewhere.
void PanelGlider::ShowUsefulArrows() {
    int last = NumberOfPanels() - 1;
    if (Button* prev = previousButton.Get()) prev->GetNode()->SetActive(infinitelyScroll || _targetPanel > 0);
    if (Button* next = nextButton.Get()) next->GetNode()->SetActive(infinitelyScroll || _targetPanel < last);
}

// One page dot per panel: turning dot i on goes to panel i. The scroller sets the dots without
// notifying, so showing the target never selects it a second time.
void PanelGlider::SetUpPagination() {
    Node* pag = pagination.Get();
    if (!pag) return;
    std::vector<Toggle*> found;
    pag->GetComponentsInChildren<Toggle>(found, false);
    _toggles.assign(found.begin(), found.end());
    Ref<PanelGlider> self(this);
    for (size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* tg = _toggles[i].Get();
        if (!tg) continue;
        tg->SetIsOnWithoutNotify(int(i) == startingPanel);
        tg->SetInteractable(int(i) != _targetPanel);
        tg->onValueChanged.RemoveAllListeners();
        Ref<Toggle> toggle(tg);
        int index = int(i);
        tg->onValueChanged.AddListener([self, toggle, index](bool) {
            if (self && toggle && toggle->IsOn() && self->toggleNavigation) self->GoToPanel(index);
        });
    }
}

// One step of the row, measured between panels 0 and 1 as laid out (before any wrap). With one
// panel there is no neighbour to measure against: both distances stay 0.
void PanelGlider::MeasureSpacing() {
    if (_panels.size() >= 2 && _panels[0] && _panels[1]) {
        _distBetweenElements = (_panels[1]->AnchoredPosition() - _panels[0]->AnchoredPosition()).Length();
        _distBetweenElementsGlobal = (_panels[1]->Position() - _panels[0]->Position()).Length();
    } else {
        _distBetweenElements = 0;
        _distBetweenElementsGlobal = 0;
    }
}

// An endless list opens with its neighbours on both sides (every stray wraps now, not one a frame
// once it moves), and culling sees the panels where they finally stand. The carousel lays its row
// out anew right after (Rearrange) and wraps every frame, so it only culls here.
void PanelGlider::SettleAroundView() {
    if (movementType != MovementType::Fixed) return;
    if (infinitelyScroll && !isCharactersCarousel) {
        for (int guard = NumberOfPanels(); guard >= 0 && OnInfiniteScrolling(true); --guard) {
        }
    }
    if (useOcclusionCulling) OnOcclusionCulling(true);
}

// --- per frame ---

// Culling runs after wrapping, so a panel wrapped into view in this frame is shown in this frame
// (with an instant snap the content moves once and stands still afterwards).
void PanelGlider::Update() {
    if (IsAnimating) return;
    if (NumberOfPanels() == 0 || !scrollView) return;
    if (!isCharactersCarousel) OnSelectingAndSnapping();
    bool wrapped = OnInfiniteScrolling(isCharactersCarousel || _wrappedLastFrame);
    _wrappedLastFrame = wrapped;
    OnOcclusionCulling(isCharactersCarousel || wrapped);
    OnTransitionEffects();
    OnSwipeGestures();
    DetermineVelocity();
}

Vector2 PanelGlider::DisplacementFromCenter(int index) const {
    if (index < 0 || index >= int(_panels.size()) || !_panels[index]) return {};
    return _panels[size_t(index)]->AnchoredPosition() + ContentOffsetFromCenter();
}

// What turns a panel's anchored position into its displacement from the viewport centre; the
// per-panel passes read it once, not once per panel.
Vector2 PanelGlider::ContentOffsetFromCenter() const {
    Node* content = Content();
    Rect vp = Viewport()->GetRect();
    Vector2 c = content->AnchoredPosition();
    Vector2 a = content->AnchorMin();
    return {c.x - vp.width * (0.5f - a.x), c.y - vp.height * (0.5f - a.y)};
}

// The view rests topOffset above a panel; nearness is measured from there, so a vertical list with
// an offset still finds the panel it rests on (for a horizontal list the offset is the same for
// every panel and changes nothing).
Vector2 PanelGlider::DisplacementFromRest(int index) const {
    return DisplacementFromCenter(index) - Vector2{0, topOffset};
}

int PanelGlider::DetermineNearestPanel() const {
    int n = int(_panels.size());
    if (n == 0) return _nearestPanel;
    float best = std::numeric_limits<float>::infinity();
    int bestIndex = -1;
    for (int i = 0; i < n; ++i) {
        float d = DisplacementFromRest(i).Length();
        if (d < best) {  // strict: the lowest index wins a tie
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex < 0 ? _nearestPanel : bestIndex;
}

void PanelGlider::OnSelectingAndSnapping() {
    if (selected) {
        if ((dragging || pressing) && swipeGestures) return;
        SnapToTargetPanel();
    } else if (!dragging) {
        float speed = scrollView->velocity.Length();
        if (speed <= thresholdSnappingSpeed || thresholdSnappingSpeed == -1) SelectTargetPanel();
    }
}

void PanelGlider::SelectTargetPanel() {
    _nearestPanel = DetermineNearestPanel();
    Vector2 d = DisplacementFromRest(_nearestPanel);
    if (snapTarget == SnapTarget::Nearest || releaseSpeed <= minimumSwipeSpeed) {
        if (!TurnOnLongSwipe()) GoToPanel(_nearestPanel);
        return;
    }
    Direction dir = releaseDirection;
    if (snapTarget == SnapTarget::Next) {
        if ((dir == Direction::Right && d.x > 0) || (dir == Direction::Up && d.y > 0)) return GoToPreviousPanel();
        if ((dir == Direction::Left && d.x < 0) || (dir == Direction::Down && d.y < 0)) return GoToNextPanel();
    } else if (snapTarget == SnapTarget::Previous) {
        if ((dir == Direction::Right && d.x < 0) || (dir == Direction::Up && d.y < 0)) return GoToNextPanel();
        if ((dir == Direction::Left && d.x > 0) || (dir == Direction::Down && d.y > 0)) return GoToPreviousPanel();
    }
    GoToPanel(_nearestPanel);
}

void PanelGlider::SnapToTargetPanel() {
    if (_targetPanel < 0 || _targetPanel >= int(_panels.size()) || !_panels[_targetPanel]) return;
    Node* content = Content();
    Vector2 o = OpeningOffset();
    Vector2 p = _panels[_targetPanel]->AnchoredPosition();
    Vector2 target{o.x - p.x, o.y + topOffset - p.y};
    float t = std::clamp(FrameTime() * snappingSpeed, 0.0f, 1.0f);
    Vector2 c = content->AnchoredPosition();
    c = t >= 1 ? target : c + (target - c) * t;
    content->SetAnchoredPosition(c);
    if (_currentPanel != _targetPanel) {
        // Arrival is measured along the list's axis from where the view rests (topOffset above the
        // panel), so an offset of any size still arrives.
        Vector2 left = target - c;
        float remaining = movementType == MovementType::Free         ? left.Length()
                          : movementAxis == MovementAxis::Horizontal ? std::fabs(left.x)
                                                                     : std::fabs(left.y);
        float width = Viewport()->GetRect().width;
        if (remaining < width / 10) {
            _currentPanel = _targetPanel;
            onPanelChanged.Invoke();
        } else {
            onPanelChanging.Invoke();
        }
    }
}

void PanelGlider::GoToPanel(int panelNumber) {
    selected = true;
    _targetPanel = panelNumber;
    onPanelSelected.Invoke();
    ShowUsefulArrows();
    if (pagination) ShowTargetOnToggles();
    if (hardSnap && scrollView) scrollView->inertia = false;
}

// Without notifying: a dot switched on here must not go to its panel (and select it) once more.
void PanelGlider::ShowTargetOnToggles() {
    for (size_t i = 0; i < _toggles.size(); ++i) {
        Toggle* tg = _toggles[i].Get();
        if (!tg) continue;
        tg->SetIsOnWithoutNotify(int(i) == _targetPanel);
        tg->SetInteractable(int(i) != _targetPanel);
    }
}

// On an emptied list there is no panel to step to: the indices stay in range for the next Add.
void PanelGlider::GoToNextPanel() {
    if (NumberOfPanels() == 0) return;
    _nearestPanel = DetermineNearestPanel();
    int last = NumberOfPanels() - 1;
    if (_nearestPanel == last)
        GoToPanel(infinitelyScroll ? 0 : _nearestPanel);
    else
        GoToPanel(_nearestPanel + 1);
}

void PanelGlider::GoToPreviousPanel() {
    if (NumberOfPanels() == 0) return;
    _nearestPanel = DetermineNearestPanel();
    if (_nearestPanel == 0)
        GoToPanel(infinitelyScroll ? NumberOfPanels() - 1 : 0);
    else
        GoToPanel(_nearestPanel - 1);
}

void PanelGlider::OnSwipeGestures() {
    ScrollRect* sv = scrollView.Get();
    bool freeMode = movementType == MovementType::Free;
    if (swipeGestures) {
        sv->horizontal = movementAxis == MovementAxis::Horizontal || freeMode;
        sv->vertical = movementAxis == MovementAxis::Vertical || freeMode;
    } else {
        sv->horizontal = !dragging;
        sv->vertical = !dragging;
    }
}

void PanelGlider::DetermineVelocity() {
    float dt = FrameTime();
    Vector2 c = Content()->AnchoredPosition();
    // A frame of no duration measures nothing: keep the last velocity and position.
    if (dt <= 0) return;
    Vector2 v = (c - previousContentAnchoredPosition) / dt;
    float len = v.Length();
    velocity = len > 0.00001f ? v / len * std::min(len, 100.0f) : Vector2{};
    previousContentAnchoredPosition = c;
}

// --- pointer ---

void PanelGlider::OnPointerDown(PointerEventData&) { pressing = true; }
void PanelGlider::OnPointerUp(PointerEventData&) { pressing = false; }

void PanelGlider::OnBeginDrag(PointerEventData& e) {
    if (hardSnap && scrollView) scrollView->inertia = true;
    _swipeStartPanel = DetermineNearestPanel();
    _swipeVisibleLength = VisiblePanelLength(_swipeStartPanel, e.camera);
    _swipeTravel = 0;
    dragging = true;
    selected = false;
}

void PanelGlider::OnDrag(PointerEventData&) {
    if (dragging) onPanelSelecting.Invoke();
}

void PanelGlider::OnEndDrag(PointerEventData& e) {
    dragging = false;
    Vector2 travel = e.position - e.pressPosition;
    _swipeTravel = movementAxis == MovementAxis::Horizontal ? travel.x : travel.y;
    Vector2 v = scrollView ? scrollView->velocity : Vector2{};
    if (movementAxis == MovementAxis::Horizontal)
        releaseDirection = v.x > 0 ? Direction::Right : Direction::Left;
    else
        releaseDirection = v.y > 0 ? Direction::Up : Direction::Down;
    releaseSpeed = v.Length();
}

// --- adding and removing ---

// While the finger holds the list, the panel nearest the centre (other than one leaving) is the one
// under it; an empty result when the list is not held.
PanelGlider::HeldPanel PanelGlider::PanelUnderPointer(const Node* leaving) const {
    HeldPanel held;
    if (!(dragging || pressing)) return held;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < _panels.size(); ++i) {
        Node* p = _panels[i].Get();
        if (!p || p == leaving) continue;
        Vector2 d = DisplacementFromCenter(int(i));
        if (d.Length() < best) {
            best = d.Length();
            held.panel = p;
            held.displacement = d;
        }
    }
    held.content = Content()->AnchoredPosition();
    return held;
}

// Puts the held panel back where it stood before the list was set up again, carrying the scroll
// view's drag along so the row goes on following the finger from there.
void PanelGlider::KeepInPlace(const HeldPanel& held) {
    Node* panel = held.panel.Get();
    if (!panel || !scrollView) return;
    for (size_t i = 0; i < _panels.size(); ++i) {
        if (_panels[i].Get() != panel) continue;
        Node* content = Content();
        Vector2 wanted = content->AnchoredPosition() + held.displacement - DisplacementFromCenter(int(i));
        // From where the drag had the content, so the drag's own start moves by the same amount.
        content->SetAnchoredPosition(held.content);
        scrollView->OffsetContent(wanted - held.content);
        previousContentAnchoredPosition = wanted;
        SettleAroundView();
        return;
    }
}

void PanelGlider::Add(Node* panel, int index) {
    int n = NumberOfPanels();
    if (n != 0 && (index < 0 || index > n)) {
        Log::Error(std::string(PREFIX) + "Index must be an integer from 0 to " + std::to_string(n) + ".", GetNode());
        return;
    }
    if (!automaticallyLayout) {
        Log::Error(std::string(PREFIX) +
                   "\"Automatic Layout\" must be enabled for content to be dynamically added during runtime.");
        return;
    }
    HeldPanel held = PanelUnderPointer(nullptr);
    // `index` counts in the panels' own order: put a wrapped list's children back in it first.
    ReadPanelsInOwnOrder();
    Node* copy = bs::Instantiate(*panel, Content());
    index = std::clamp(index, 0, n);
    copy->SetSiblingIndex(index);
    _panels.insert(_panels.begin() + index, Ref<Node>(copy));
    Initialize();
    if (Validate()) {
        startingPanel = ClampedPanelIndex(_targetPanel > index ? _targetPanel + 1 : _targetPanel);
        Setup();
        KeepInPlace(held);
    }
}

void PanelGlider::AddToFront(Node* panel) { Add(panel, 0); }
void PanelGlider::AddToBack(Node* panel) { Add(panel, NumberOfPanels()); }

void PanelGlider::Remove(int index) {
    int n = NumberOfPanels();
    if (n == 0) {
        Log::Error(std::string(PREFIX) + "There are no panels to remove.", GetNode());
        return;
    }
    if (index < 0 || index > n - 1) {
        Log::Error(std::string(PREFIX) + "Index must be an integer from 0 to " + std::to_string(n - 1) + ".",
                   GetNode());
        return;
    }
    if (!automaticallyLayout) {
        Log::Error(std::string(PREFIX) +
                   "\"Automatic Layout\" must be enabled for content to be dynamically removed during runtime.");
        return;
    }
    // `index` counts in the panels' own order: put a wrapped list's children back in it first.
    ReadPanelsInOwnOrder();
    Node* victim = _panels[size_t(index)].Get();
    HeldPanel held = PanelUnderPointer(victim);
    Object::DestroyImmediate(victim);
    _panels.erase(_panels.begin() + index);
    Initialize();
    if (Validate()) {
        int newCount = NumberOfPanels();
        if (_targetPanel == index && index == newCount)
            startingPanel = _targetPanel - 1;
        else if (_targetPanel > index)
            startingPanel = _targetPanel - 1;
        else
            startingPanel = _targetPanel;
        startingPanel = ClampedPanelIndex(startingPanel);
        // The last panel gone: nothing to set up, and every index back at 0 for the next Add.
        if (newCount == 0) _currentPanel = _targetPanel = _nearestPanel = 0;
        Setup();
        KeepInPlace(held);
    }
}

void PanelGlider::RemoveFromFront() { Remove(0); }
void PanelGlider::RemoveFromBack() { Remove(NumberOfPanels() > 0 ? NumberOfPanels() - 1 : 0); }

}  // namespace bs
