// The per-panel passes: occlusion culling, infinite scrolling and transition effects.
#include <cmath>

#include "engine/ui/Graphic.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

void PanelGlider::OnOcclusionCulling(bool forceUpdate) {
    if (!useOcclusionCulling) return;
    if (!(velocity.Length() > 0 || forceUpdate)) return;
    Rect vp = Viewport()->GetRect();
    Vector2 offset = ContentOffsetFromCenter();
    int n = std::min(NumberOfPanels(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        Vector2 d = p->AnchoredPosition() + offset;
        bool visible = movementAxis == MovementAxis::Vertical ? std::fabs(d.y) <= size.y + vp.height / 2
                                                              : std::fabs(d.x) <= size.x + vp.width / 2;
        p->SetActive(visible);
    }
}

bool PanelGlider::OnInfiniteScrolling(bool forceUpdate) {
    if (!infinitelyScroll) return false;
    if (!(velocity.Length() > 0) && !forceUpdate) return false;
    Node* content = Content();
    Rect cr = content->GetRect();
    // Every pass wraps at half the wrap distance rather than half the content: with end spacing the
    // distance is longer, and a panel wrapped from between the two would land beyond the other end
    // and wrap back in the next pass, flickering at the seam.
    float halfY = (contentLength > 0 ? contentLength : cr.height) / 2;
    if (movementAxis == MovementAxis::Vertical) {
        bool wrapped = false;
        float offsetY = ContentOffsetFromCenter().y;
        int n = std::min(NumberOfPanels(), int(_panels.size()));
        for (int i = 0; i < n; ++i) {
            Node* p = _panels[size_t(i)].Get();
            if (!p) continue;
            float d = p->AnchoredPosition().y + offsetY;
            Vector2 a = p->AnchoredPosition();
            if (d > halfY) {
                p->SetAnchoredPosition({a.x, a.y - contentLength});
                wrapped = true;
            } else if (d < -halfY) {
                p->SetAnchoredPosition({a.x, a.y + contentLength});
                wrapped = true;
            }
        }
        return wrapped;
    }
    bool wrapped = isCharactersCarousel ? WrapCarouselPanels() : WrapSnappingListPanel();
    NameContentByChildIndex();
    return wrapped;
}

// Moves panel `i` a whole content length to the other end when it has strayed more than `half`
// from the view's centre, and keeps its child and array order with it. True when it wrapped.
bool PanelGlider::WrapPanelAcrossTheSeam(int i, float half, float offsetX) {
    Node* p = _panels[size_t(i)].Get();
    if (!p) return false;
    Vector2 a = p->AnchoredPosition();
    float d = a.x + offsetX;
    if (d > half) {
        p->SetAnchoredPosition({a.x - contentLength, a.y});
        p->SetAsFirstSibling();
    } else if (d < -half) {
        p->SetAnchoredPosition({a.x + contentLength, a.y});
        p->SetAsLastSibling();
    } else {
        return false;
    }
    Rearrange(i);
    return true;
}

// A snapping list wraps at most one panel per frame. The panels keep their own order in `Panels`
// (the child order is only the drawing order), so no index changes meaning.
bool PanelGlider::WrapSnappingListPanel() {
    float half = (contentLength > 0 ? contentLength : Content()->GetRect().width) / 2;
    float offsetX = ContentOffsetFromCenter().x;
    for (int i = 0; i < int(_panels.size()); ++i) {
        if (WrapPanelAcrossTheSeam(i, half, offsetX)) return true;
    }
    return false;
}

// Carousel: every stray panel wraps in the same frame; the arrays are re-read after each wrap.
bool PanelGlider::WrapCarouselPanels() {
    Node* content = Content();
    // Wrap at half the wrap distance, not half the content's width: the end spacing makes the
    // distance longer, and a panel wrapped from between the two would land past the other end and
    // wrap back, over and over, at every seam.
    float half = (contentLength > 0 ? contentLength : content->GetRect().width) / 2;
    // Each wrap moves a panel by a whole content length towards the centre, so the scan ends; the
    // guard only protects against a content length of 0.
    int wraps = 0;
    const int maxWraps = 4 * (int(_panels.size()) + 1);
    float offsetX = ContentOffsetFromCenter().x;  // wrapping moves panels, never the content
    for (int i = 0; i < int(_panels.size()); ++i) {
        if (!WrapPanelAcrossTheSeam(i, half, offsetX)) continue;
        if (++wraps > maxWraps || contentLength <= 0) break;
        i = -1;  // scan again from the start
    }
    // Several panels wrapped to the front in one pass land there in reverse order (each becomes the
    // first child in turn): sort the row by x again, so that child order stays the row's order.
    if (wraps > 0) InitDragNDrop();
    return wraps > 0;
}

// Every panel is named by its child index, in one sweep over the children (asking each panel for
// its index would search the child list once per panel).
void PanelGlider::NameContentByChildIndex() {
    Node* content = Content();
    for (size_t i = 0; i < content->ChildCount(); ++i) SetNameToNumber(content->Child(i), int(i));
}

void PanelGlider::OnTransitionEffects() {
    if (transitionEffects.empty()) return;
    Vector2 offset = ContentOffsetFromCenter();  // effects move panels, never the content
    int n = std::min(NumberOfPanels(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        Node* p = _panels[size_t(i)].Get();
        if (!p) continue;
        for (const TransitionEffect& e : transitionEffects) {
            Vector2 d = p->AnchoredPosition() + offset;  // read again: an effect may have moved the panel
            float displacement = movementType != MovementType::Fixed      ? d.Length()
                                 : movementAxis == MovementAxis::Vertical ? d.y
                                                                          : d.x;
            ApplyEffect(e, i, e.GetValue(displacement));
        }
    }
}

void PanelGlider::ApplyEffect(const TransitionEffect& e, int i, float v) {
    Node* p = _panels[i].Get();
    const std::string& label = e.label;
    if (label == "localPosition.z") {
        Vector3 lp = p->LocalPosition();
        p->SetLocalPosition({lp.x, lp.y, v});
    } else if (label == "localScale.x") {
        Vector3 s = p->LocalScale();
        p->SetLocalScale({v, s.y, 0});
    } else if (label == "localScale.y") {
        if (isCharactersCarousel) {
            Vector3 lp = p->LocalPosition();
            p->SetLocalPosition({lp.x, v * CURVE_HEIGHT_UNIT, lp.z});
        } else {
            Vector3 s = p->LocalScale();
            p->SetLocalScale({s.x, v, 0});
        }
    } else if (label == "localRotation.x" || label == "localRotation.y" || label == "localRotation.z") {
        Vector3 angles = CurrentEffectAngles(p);
        if (label == "localRotation.x")
            angles.x = v;
        else if (label == "localRotation.y")
            angles.y = v;
        else
            angles.z = v;
        p->SetLocalEulerAngles(angles);
        EffectAngles& remembered = _effectAngles[p];
        remembered.panel = p;
        remembered.angles = angles;
        remembered.written = p->LocalRotation();
    } else if (label == "color.r" || label == "color.g" || label == "color.b" || label == "color.a") {
        auto it = panelGraphics.find(p);
        if (it == panelGraphics.end() || it->second.panel.Get() != p) return;
        char channel = label.back();
        for (auto& ref : it->second.graphics) {
            Graphic* g = ref.Get();
            if (!g) continue;
            Color c = g->GetColor();
            if (channel == 'r')
                c.r = v;
            else if (channel == 'g')
                c.g = v;
            else if (channel == 'b')
                c.b = v;
            else
                c.a = v;
            g->SetColor(c);
        }
    }
}

// The panel's rotation as Euler angles. Read back from the rotation, an x angle beyond a quarter
// turn comes back as its twin (180 - x, y + 180, z + 180); setting x on that twin would flip the
// panel every other frame. So while the panel still has the rotation an effect gave it, the angles
// the effect wrote are the current ones.
Vector3 PanelGlider::CurrentEffectAngles(Node* panel) const {
    auto it = _effectAngles.find(panel);
    if (it != _effectAngles.end() && it->second.panel.Get() == panel && panel->LocalRotation() == it->second.written)
        return it->second.angles;
    return panel->LocalEulerAngles();
}

}  // namespace bs
