#include "game/scroller/PanelGlider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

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

void PanelGlider::Initialize() {
    scrollView = GetComponent<ScrollRect>();
    panelGraphics.clear();
    Node* content = Content();
    if (!content) return;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        std::vector<Graphic*> found;
        content->Child(i)->GetComponentsInChildren<Graphic>(found, false);
        std::vector<Ref<Graphic>>& list = panelGraphics[int(i)];
        for (Graphic* g : found)
            if (g->Enabled()) list.emplace_back(g);
    }
}

void PanelGlider::Start() {
    if (!Validate()) throw std::runtime_error("Invalid configuration.");
    Setup();
}

bool PanelGlider::Validate() {
    bool valid = true;
    if (Node* p = pagination.Get(); p && int(p->ChildCount()) != NumberOfPanels()) {
        Log::Error(std::string(PREFIX) + "The number of Toggles should be equivalent to the number of Panels. There are currently " +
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

void PanelGlider::Setup() {
    int n = NumberOfPanels();
    if (n == 0) return;
    Node* content = Content();
    ScrollRect* sv = scrollView.Get();
    bool fixedMode = movementType == MovementType::Fixed;

    sv->horizontal = fixedMode ? movementAxis == MovementAxis::Horizontal : true;
    sv->vertical = fixedMode ? movementAxis == MovementAxis::Vertical : true;

    if (sizeControl == SizeControl::Fit) {
        Rect own = GetNode()->GetRect();
        size = {own.width, own.height};
    }
    ReadPanelsInChildOrder();

    if (fixedMode && automaticallyLayout) {
        float s = automaticLayoutSpacing, w = size.x, h = size.y;
        float l = leftMargin, r = rightMargin, t = topMargin, b = bottomMargin;
        for (int i = 0; i < n; ++i) {
            Node* p = _panels[i].Get();
            if (movementAxis == MovementAxis::Horizontal) {
                p->SetAnchorMin({0, 0.5f});
                p->SetAnchorMax({0, 0.5f});
            } else {
                p->SetAnchorMin({0.5f, 0});
                p->SetAnchorMax({0.5f, 0});
            }
            p->SetPivot({((r + l) / 2 - l) / w + 0.5f, ((t + b) / 2 - b) / h + 0.5f});
            p->SetSizeDelta({w - (l + r), h - (t + b)});
            if (movementAxis == MovementAxis::Horizontal)
                p->SetAnchoredPosition({w * (1 + s) * i + w / 2, 0});
            else
                p->SetAnchoredPosition({0, h * (1 + s) * i + h / 2});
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
        if (useOcclusionCulling) OnOcclusionCulling(true);
    } else {
        infinitelyScroll = false;
        useOcclusionCulling = false;
        automaticallyLayout = false;
    }

    Vector2 o = OpeningOffset();
    if (startingPanel >= 0 && startingPanel < int(_panels.size()) && _panels[startingPanel]) {
        Vector2 p = _panels[startingPanel]->AnchoredPosition();
        Vector2 c{o.x - p.x, o.y + topOffset - p.y};
        content->SetAnchoredPosition(c);
        previousContentAnchoredPosition = c;
    }
    _currentPanel = _targetPanel = _nearestPanel = startingPanel;
    // Cull again now that the view stands on its opening panel: the pass above saw the content
    // where it was before, and a resting content is not culled again until it moves.
    if (fixedMode && useOcclusionCulling) OnOcclusionCulling(true);

    if (Button* prev = previousButton.Get()) {
        prev->onClick.RemoveAllListeners();
        Ref<PanelGlider> self(this);
        prev->onClick.AddListener([self] {
            if (self) self->GoToPreviousPanel();
        });
    }
    if (Button* next = nextButton.Get()) {
        next->onClick.RemoveAllListeners();
        Ref<PanelGlider> self(this);
        next->onClick.AddListener([self] {
            if (self) self->GoToNextPanel();
        });
    }

    if (Node* pag = pagination.Get()) {
        std::vector<Toggle*> found;
        pag->GetComponentsInChildren<Toggle>(found, false);
        _toggles.assign(found.begin(), found.end());
        for (size_t i = 0; i < _toggles.size(); ++i) {
            Toggle* tg = _toggles[i].Get();
            if (!tg) continue;
            tg->SetIsOn(int(i) == startingPanel);
            tg->SetInteractable(int(i) != _targetPanel);
            tg->onValueChanged.RemoveAllListeners();
            Ref<PanelGlider> self(this);
            Ref<Toggle> toggle(tg);
            int index = int(i);
            tg->onValueChanged.AddListener([self, toggle, index](bool) {
                if (self && toggle && toggle->IsOn() && self->toggleNavigation) self->GoToPanel(index);
            });
        }
    }

    // With one panel there is no neighbour to measure against: both distances stay 0.
    if (_panels.size() >= 2 && _panels[0] && _panels[1]) {
        _distBetweenElements = (_panels[1]->AnchoredPosition() - _panels[0]->AnchoredPosition()).Length();
        _distBetweenElementsGlobal = (_panels[1]->Position() - _panels[0]->Position()).Length();
    } else {
        _distBetweenElements = 0;
        _distBetweenElementsGlobal = 0;
    }
    Rearrange(-1);
}

// --- per frame ---

void PanelGlider::Update() {
    if (IsAnimating) return;
    if (NumberOfPanels() == 0 || !scrollView) return;
    OnOcclusionCulling(isCharactersCarousel);
    if (!isCharactersCarousel) OnSelectingAndSnapping();
    OnInfiniteScrolling(isCharactersCarousel);
    OnTransitionEffects();
    OnSwipeGestures();
    DetermineVelocity();
}

Vector2 PanelGlider::DisplacementFromCenter(int index) const {
    if (index < 0 || index >= int(_panels.size()) || !_panels[index]) return {};
    Node* content = Content();
    Rect vp = Viewport()->GetRect();
    Vector2 p = _panels[index]->AnchoredPosition();
    Vector2 c = content->AnchoredPosition();
    Vector2 a = content->AnchorMin();
    return {p.x + c.x - vp.width * (0.5f - a.x), p.y + c.y - vp.height * (0.5f - a.y)};
}

int PanelGlider::DetermineNearestPanel() const {
    int n = int(_panels.size());
    if (n == 0) return _nearestPanel;
    float best = std::numeric_limits<float>::infinity();
    int bestIndex = -1;
    for (int i = 0; i < n; ++i) {
        float d = DisplacementFromCenter(i).Length();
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
    Vector2 d = DisplacementFromCenter(_nearestPanel);
    if (snapTarget == SnapTarget::Nearest || releaseSpeed <= minimumSwipeSpeed) {
        GoToPanel(_nearestPanel);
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
    content->SetAnchoredPosition(t >= 1 ? target : c + (target - c) * t);
    if (_currentPanel != _targetPanel) {
        float width = Viewport()->GetRect().width;
        if (DisplacementFromCenter(_targetPanel).Length() < width / 10) {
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
    if (pagination) {
        for (size_t i = 0; i < _toggles.size(); ++i) {
            Toggle* tg = _toggles[i].Get();
            if (!tg) continue;
            tg->SetIsOn(int(i) == _targetPanel);
            tg->SetInteractable(int(i) != _targetPanel);
        }
    }
    if (hardSnap && scrollView) scrollView->inertia = false;
}

void PanelGlider::GoToNextPanel() {
    _nearestPanel = DetermineNearestPanel();
    int last = NumberOfPanels() - 1;
    if (_nearestPanel == last)
        GoToPanel(infinitelyScroll ? 0 : _nearestPanel);
    else
        GoToPanel(_nearestPanel + 1);
}

void PanelGlider::GoToPreviousPanel() {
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

void PanelGlider::OnBeginDrag(PointerEventData&) {
    if (hardSnap && scrollView) scrollView->inertia = true;
    dragging = true;
    selected = false;
}

void PanelGlider::OnDrag(PointerEventData&) {
    if (dragging) onPanelSelecting.Invoke();
}

void PanelGlider::OnEndDrag(PointerEventData&) {
    dragging = false;
    Vector2 v = scrollView ? scrollView->velocity : Vector2{};
    if (movementAxis == MovementAxis::Horizontal)
        releaseDirection = v.x > 0 ? Direction::Right : Direction::Left;
    else
        releaseDirection = v.y > 0 ? Direction::Up : Direction::Down;
    releaseSpeed = v.Length();
}

// --- adding and removing ---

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
    Node* copy = bs::Instantiate(*panel, Content());
    copy->SetSiblingIndex(index);
    Initialize();
    if (Validate()) {
        startingPanel = _targetPanel > index ? _targetPanel + 1 : _targetPanel;
        Setup();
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
    // The array may lag behind the content; fall back to the content's child at that index.
    Node* victim = index < int(_panels.size()) && _panels[index] ? _panels[index].Get() : Content()->Child(index);
    Object::DestroyImmediate(victim);
    Initialize();
    if (Validate()) {
        int newCount = NumberOfPanels();
        if (_targetPanel == index && index == newCount)
            startingPanel = _targetPanel - 1;
        else if (_targetPanel > index)
            startingPanel = _targetPanel - 1;
        else
            startingPanel = _targetPanel;
        Setup();
    }
}

void PanelGlider::RemoveFromFront() { Remove(0); }
void PanelGlider::RemoveFromBack() { Remove(NumberOfPanels() > 0 ? NumberOfPanels() - 1 : 0); }

}  // namespace bs
