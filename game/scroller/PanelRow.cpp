#include "game/scroller/PanelRow.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

void SetNameToNumber(Node* node, int number) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
    std::string_view name(buf, size_t(end - buf));
    if (node->Name() != name) node->SetName(std::string(name));
}

Node* PanelRow::Content() const { return _g.Content(); }
Node* PanelRow::Viewport() const { return _g.Viewport(); }
int PanelRow::Count() const { return _g.NumberOfPanels(); }
bool PanelRow::Horizontal() const { return _g.movementAxis == PanelGlider::MovementAxis::Horizontal; }
float PanelRow::FrameTime() const { return _g.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime(); }

// --- the panel list ---

// Panels already known keep the graphics found when they joined, so a panel culled at the moment
// of an add or remove keeps its colour effects.
void PanelRow::CollectNewPanelsGraphics() {
    std::erase_if(_graphics, [](const auto& entry) { return !entry.second.panel; });
    std::erase_if(_effectAngles, [](const auto& entry) { return !entry.second.panel; });
    Node* content = Content();
    if (!content) return;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        Node* panel = content->Child(i);
        auto it = _graphics.find(panel);
        if (it == _graphics.end() || it->second.panel.Get() != panel) CollectGraphics(panel);
    }
}

// The enabled graphics in the panel's subtree that show whenever the panel itself does: the
// panel's own active flag (culling switches it) does not count.
void PanelRow::CollectGraphics(Node* panel) {
    std::vector<Graphic*> found;
    panel->GetComponentsInChildren<Graphic>(found, true);
    PanelGraphicList& entry = _graphics[panel];
    entry.panel = panel;
    entry.graphics.clear();
    for (Graphic* g : found) {
        if (!g->Enabled()) continue;
        bool shown = true;
        for (const Node* n = g->GetNode(); n && n != panel; n = n->Parent()) shown = shown && n->ActiveSelf();
        if (shown) entry.graphics.emplace_back(g);
    }
}

void PanelRow::ReadInChildOrder() {
    Node* content = Content();
    size_t n = content ? content->ChildCount() : 0;
    _panels.resize(n);
    for (size_t i = 0; i < n; ++i) _panels[i] = content->Child(i);
}

// An insertion sort: the row is at most a few panels out of order (a wrap moves one panel from one
// end to the other), where it is linear.
void PanelRow::SortByX() {
    auto x = [](const Ref<Node>& p) { return p ? p->AnchoredPosition().x : 0.0f; };
    for (size_t i = 1; i < _panels.size(); ++i) {
        Ref<Node> panel = _panels[i];
        const float px = x(panel);
        size_t j = i;
        for (; j > 0 && px < x(_panels[j - 1]); --j) _panels[j] = _panels[j - 1];
        _panels[j] = panel;
    }
}

void PanelRow::RestoreOwnOrder() {
    Node* content = Content();
    std::erase_if(_panels, [](const Ref<Node>& p) { return !p; });
    if (_panels.size() != content->ChildCount()) return;
    for (const Ref<Node>& p : _panels)
        if (p->Parent() != content) return;
    for (size_t i = 0; i < _panels.size(); ++i) _panels[i]->SetSiblingIndex(int(i));
}

// --- layout ---

void PanelRow::FitSize() {
    if (_g.sizeControl != PanelGlider::SizeControl::Fit) return;
    Rect own = _g.GetNode()->GetRect();
    _g.size = {own.width, own.height};
}

void PanelRow::LayOut() {
    int n = Count();
    ScrollRect* sv = _g.ScrollView();
    bool fixedMode = _g.movementType == PanelGlider::MovementType::Fixed;
    bool horizontal = Horizontal();

    sv->horizontal = fixedMode ? horizontal : true;
    sv->vertical = fixedMode ? !horizontal : true;
    FitSize();

    if (fixedMode && _g.automaticallyLayout) {
        float s = _g.automaticLayoutSpacing, w = _g.size.x, h = _g.size.y;
        float l = _g.leftMargin, r = _g.rightMargin, t = _g.topMargin, b = _g.bottomMargin;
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
        if (_g.infinitelyScroll) sv->movementType = ScrollRect::MovementType::Unrestricted;
        UpdateRowLength();
    } else {
        _g.infinitelyScroll = false;
        _g.useOcclusionCulling = false;
        _g.automaticallyLayout = false;
    }
}

void PanelRow::LayOutContent(int n) {
    Node* content = Content();
    float s = _g.automaticLayoutSpacing, w = _g.size.x, h = _g.size.y;
    if (Horizontal()) {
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

void PanelRow::UpdateRowLength() {
    if (_g.movementType != PanelGlider::MovementType::Fixed) return;
    Node* content = Content();
    if (!content) return;
    if (_g.automaticallyLayout) LayOutContent(Count());
    if (_g.infinitelyScroll) {
        Rect cr = content->GetRect();
        _contentLength = Horizontal() ? cr.width + _g.size.x * _g.infiniteScrollingEndSpacing
                                      : cr.height + _g.size.y * _g.infiniteScrollingEndSpacing;
    }
}

// One step of the row, measured between panels 0 and 1 as laid out (before any wrap). With one
// panel there is no neighbour to measure against: both distances stay 0.
void PanelRow::MeasureSpacing() {
    if (_panels.size() >= 2 && _panels[0] && _panels[1]) {
        _distBetweenElements = (_panels[1]->AnchoredPosition() - _panels[0]->AnchoredPosition()).Length();
        _distBetweenElementsGlobal = (_panels[1]->Position() - _panels[0]->Position()).Length();
    } else {
        _distBetweenElements = 0;
        _distBetweenElementsGlobal = 0;
    }
}

// --- where panels stand ---

Vector2 PanelRow::OpeningOffset() const {
    Rect vp = Viewport()->GetRect();
    bool freeMode = _g.movementType == PanelGlider::MovementType::Free;
    float xo = (Horizontal() || freeMode) ? vp.width / 2 : 0;
    float yo = (!Horizontal() || freeMode) ? vp.height / 2 : 0;
    return {xo, yo};
}

// What turns a panel's anchored position into its displacement from the viewport centre; the
// per-panel passes read it once, not once per panel.
Vector2 PanelRow::ContentOffsetFromCenter() const {
    Node* content = Content();
    Rect vp = Viewport()->GetRect();
    Vector2 c = content->AnchoredPosition();
    Vector2 a = content->AnchorMin();
    return {c.x - vp.width * (0.5f - a.x), c.y - vp.height * (0.5f - a.y)};
}

Vector2 PanelRow::DisplacementFromCenter(int index) const {
    if (index < 0 || index >= int(_panels.size()) || !_panels[size_t(index)]) return {};
    return _panels[size_t(index)]->AnchoredPosition() + ContentOffsetFromCenter();
}

// The view rests topOffset above a panel; nearness is measured from there, so a vertical list with
// an offset still finds the panel it rests on (for a horizontal list the offset is the same for
// every panel and changes nothing).
Vector2 PanelRow::DisplacementFromRest(int index) const {
    return DisplacementFromCenter(index) - Vector2{0, _g.topOffset};
}

int PanelRow::Nearest(int fallback) const {
    int n = int(_panels.size());
    if (n == 0) return fallback;
    float best = std::numeric_limits<float>::infinity();
    int bestIndex = -1;
    for (int i = 0; i < n; ++i) {
        float d = DisplacementFromRest(i).Length();
        if (d < best) {  // strict: the lowest index wins a tie
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex < 0 ? fallback : bestIndex;
}

void PanelRow::OpenOn(int panel) {
    if (panel < 0 || panel >= int(_panels.size()) || !_panels[size_t(panel)]) return;
    Vector2 o = OpeningOffset();
    Vector2 p = _panels[size_t(panel)]->AnchoredPosition();
    Vector2 c{o.x - p.x, o.y + _g.topOffset - p.y};
    Content()->SetAnchoredPosition(c);
    _previousContent = c;
}

// --- the finger ---

void PanelRow::FollowFinger() {
    ScrollRect* sv = _g.ScrollView();
    bool freeMode = _g.movementType == PanelGlider::MovementType::Free;
    if (_g.swipeGestures) {
        sv->horizontal = Horizontal() || freeMode;
        sv->vertical = !Horizontal() || freeMode;
    } else {
        sv->horizontal = !_dragging;
        sv->vertical = !_dragging;
    }
}

// --- per-panel passes ---

void PanelRow::Cull(bool forceUpdate) {
    if (!_g.useOcclusionCulling) return;
    if (!(Moving() || forceUpdate)) return;
    Rect vp = Viewport()->GetRect();
    Vector2 offset = ContentOffsetFromCenter();
    int n = std::min(Count(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        Node* p = _panels[size_t(i)].Get();
        if (!p) continue;
        Vector2 d = p->AnchoredPosition() + offset;
        bool visible =
            Horizontal() ? std::fabs(d.x) <= _g.size.x + vp.width / 2 : std::fabs(d.y) <= _g.size.y + vp.height / 2;
        p->SetActive(visible);
    }
}

bool PanelRow::WrapWanted(bool forceUpdate) const { return _g.infinitelyScroll && (Moving() || forceUpdate); }

// Every pass wraps at half the wrap distance rather than half the content: with end spacing the
// distance is longer, and a panel wrapped from between the two would land beyond the other end and
// wrap back in the next pass, flickering at the seam.
float PanelRow::WrapHalf() const {
    Rect cr = Content()->GetRect();
    return (_contentLength > 0 ? _contentLength : (Horizontal() ? cr.width : cr.height)) / 2;
}

bool PanelRow::WrapVertical() {
    bool wrapped = false;
    float half = WrapHalf();
    float offsetY = ContentOffsetFromCenter().y;
    int n = std::min(Count(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        Node* p = _panels[size_t(i)].Get();
        if (!p) continue;
        Vector2 a = p->AnchoredPosition();
        float d = a.y + offsetY;
        if (d > half) {
            p->SetAnchoredPosition({a.x, a.y - _contentLength});
            wrapped = true;
        } else if (d < -half) {
            p->SetAnchoredPosition({a.x, a.y + _contentLength});
            wrapped = true;
        }
    }
    return wrapped;
}

// Moves panel `i` a whole content length to the other end when it has strayed more than `half`
// from the view's centre, its child order with it. True when it wrapped.
bool PanelRow::WrapAcrossTheSeam(int i, float half, float offsetX) {
    Node* p = _panels[size_t(i)].Get();
    if (!p) return false;
    Vector2 a = p->AnchoredPosition();
    float d = a.x + offsetX;
    if (d > half) {
        p->SetAnchoredPosition({a.x - _contentLength, a.y});
        p->SetAsFirstSibling();
    } else if (d < -half) {
        p->SetAnchoredPosition({a.x + _contentLength, a.y});
        p->SetAsLastSibling();
    } else {
        return false;
    }
    return true;
}

// In one sweep over the children (asking each panel for its index would search the child list
// once per panel).
void PanelRow::NameByChildIndex() {
    Node* content = Content();
    for (size_t i = 0; i < content->ChildCount(); ++i) SetNameToNumber(content->Child(i), int(i));
}

// A label the game does not know is refused when the scene loads; one that reaches a row anyway
// (built in code) drives nothing.
void PanelRow::ResolveEffects(bool scaleYIsCurveHeight) {
    _effects.clear();
    for (size_t i = 0; i < _g.transitionEffects.size(); ++i) {
        std::optional<PanelEffectProperty> p = ParsePanelEffectLabel(_g.transitionEffects[i].label);
        if (!p) continue;
        if (*p == PanelEffectProperty::ScaleY && scaleYIsCurveHeight) p = PanelEffectProperty::CurveHeight;
        _effects.push_back({*p, i});
    }
}

std::optional<size_t> PanelRow::FirstCurveHeightEffect() const {
    for (const ResolvedEffect& e : _effects)
        if (e.property == PanelEffectProperty::CurveHeight) return e.effect;
    return std::nullopt;
}

void PanelRow::ApplyEffects() {
    if (_effects.empty()) return;
    const std::vector<TransitionEffect>& authored = _g.transitionEffects;
    Vector2 offset = ContentOffsetFromCenter();  // effects move panels, never the content
    bool freeMode = _g.movementType != PanelGlider::MovementType::Fixed;
    int n = std::min(Count(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        Node* p = _panels[size_t(i)].Get();
        if (!p) continue;
        for (const ResolvedEffect& e : _effects) {
            if (e.effect >= authored.size()) continue;
            Vector2 d = p->AnchoredPosition() + offset;  // read again: an effect may have moved the panel
            float displacement = freeMode ? d.Length() : Horizontal() ? d.x : d.y;
            ApplyEffect(e.property, p, authored[e.effect].GetValue(displacement));
        }
    }
}

void PanelRow::ApplyEffect(PanelEffectProperty property, Node* p, float v) {
    using P = PanelEffectProperty;
    switch (property) {
        case P::PositionZ: {
            Vector3 lp = p->LocalPosition();
            p->SetLocalPosition({lp.x, lp.y, v});
            return;
        }
        case P::ScaleX: {
            Vector3 s = p->LocalScale();
            p->SetLocalScale({v, s.y, 0});
            return;
        }
        case P::ScaleY: {
            Vector3 s = p->LocalScale();
            p->SetLocalScale({s.x, v, 0});
            return;
        }
        case P::CurveHeight: {
            Vector3 lp = p->LocalPosition();
            p->SetLocalPosition({lp.x, v * CURVE_HEIGHT_UNIT, lp.z});
            return;
        }
        case P::RotationX:
        case P::RotationY:
        case P::RotationZ: {
            Vector3 angles = CurrentEffectAngles(p);
            (property == P::RotationX ? angles.x : property == P::RotationY ? angles.y : angles.z) = v;
            p->SetLocalEulerAngles(angles);
            EffectAngles& remembered = _effectAngles[p];
            remembered.panel = p;
            remembered.angles = angles;
            remembered.written = p->LocalRotation();
            return;
        }
        case P::ColorR:
        case P::ColorG:
        case P::ColorB:
        case P::ColorA: {
            auto it = _graphics.find(p);
            if (it == _graphics.end() || it->second.panel.Get() != p) return;
            for (auto& ref : it->second.graphics) {
                Graphic* g = ref.Get();
                if (!g) continue;
                Color c = g->GetColor();
                (property == P::ColorR ? c.r : property == P::ColorG ? c.g : property == P::ColorB ? c.b : c.a) = v;
                g->SetColor(c);
            }
            return;
        }
    }
}

// The panel's rotation as Euler angles. Read back from the rotation, an x angle beyond a quarter
// turn comes back as its twin (180 - x, y + 180, z + 180); setting x on that twin would flip the
// panel every other frame. So while the panel still has the rotation an effect gave it, the angles
// the effect wrote are the current ones.
Vector3 PanelRow::CurrentEffectAngles(Node* panel) const {
    auto it = _effectAngles.find(panel);
    if (it != _effectAngles.end() && it->second.panel.Get() == panel && panel->LocalRotation() == it->second.written)
        return it->second.angles;
    return panel->LocalEulerAngles();
}

void PanelRow::MeasureVelocity() {
    float dt = FrameTime();
    Vector2 c = Content()->AnchoredPosition();
    // A frame of no duration measures nothing: keep the last velocity and position.
    if (dt <= 0) return;
    Vector2 v = (c - _previousContent) / dt;
    float len = v.Length();
    _velocity = len > 0.00001f ? v / len * std::min(len, 100.0f) : Vector2{};
    _previousContent = c;
}

}  // namespace bs
