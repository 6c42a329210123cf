// The per-panel passes: occlusion culling, infinite scrolling and transition effects.
#include <cmath>

#include "engine/ui/Graphic.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

void PanelGlider::OnOcclusionCulling(bool forceUpdate) {
    if (!useOcclusionCulling) return;
    if (!(velocity.Length() > 0 || forceUpdate)) return;
    Rect vp = Viewport()->GetRect();
    int n = std::min(NumberOfPanels(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        Vector2 d = DisplacementFromCenter(i);
        bool visible = movementAxis == MovementAxis::Vertical ? std::fabs(d.y) <= size.y + vp.height / 2
                                                              : std::fabs(d.x) <= size.x + vp.width / 2;
        p->SetActive(visible);
    }
}

void PanelGlider::OnInfiniteScrolling(bool forceUpdate) {
    if (!infinitelyScroll) return;
    if (!(velocity.Length() > 0) && !forceUpdate) return;
    Node* content = Content();
    Rect cr = content->GetRect();
    // Every pass wraps at half the wrap distance rather than half the content: with end spacing the
    // distance is longer, and a panel wrapped from between the two would land beyond the other end
    // and wrap back in the next pass, flickering at the seam.
    float halfX = (contentLength > 0 ? contentLength : cr.width) / 2;
    float halfY = (contentLength > 0 ? contentLength : cr.height) / 2;
    if (movementAxis == MovementAxis::Vertical) {
        int n = std::min(NumberOfPanels(), int(_panels.size()));
        for (int i = 0; i < n; ++i) {
            Node* p = _panels[i].Get();
            if (!p) continue;
            float d = DisplacementFromCenter(i).y;
            Vector2 a = p->AnchoredPosition();
            if (d > halfY)
                p->SetAnchoredPosition({a.x, a.y - contentLength});
            else if (d < -halfY)
                p->SetAnchoredPosition({a.x, a.y + contentLength});
        }
        return;
    }
    if (isCharactersCarousel) {
        WrapCarouselPanels();
        return;
    }
    // A snapping list wraps at most one panel per frame.
    for (int i = 0; i < int(_panels.size()); ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        float d = DisplacementFromCenter(i).x;
        Vector2 a = p->AnchoredPosition();
        if (d > halfX) {
            p->SetAnchoredPosition({a.x - contentLength, a.y});
            p->SetAsFirstSibling();
            Rearrange(i);
            return;
        }
        if (d < -halfX) {
            p->SetAnchoredPosition({a.x + contentLength, a.y});
            p->SetAsLastSibling();
            Rearrange(i);
            return;
        }
        NameByChildIndex(p);
    }
}

// Carousel: every stray panel wraps in the same frame; the arrays are re-read after each wrap.
void PanelGlider::WrapCarouselPanels() {
    Node* content = Content();
    // Wrap at half the wrap distance, not half the content's width: the end spacing makes the
    // distance longer, and a panel wrapped from between the two would land past the other end and
    // wrap back, over and over, at every seam.
    float half = (contentLength > 0 ? contentLength : content->GetRect().width) / 2;
    // Each wrap moves a panel by a whole content length towards the centre, so the scan ends; the
    // guard only protects against a content length of 0.
    int guard = 0;
    const int maxWraps = 4 * (int(_panels.size()) + 1);
    for (int i = 0; i < int(_panels.size()); ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        float d = DisplacementFromCenter(i).x;
        Vector2 a = p->AnchoredPosition();
        bool wrapped = false;
        if (d > half) {
            p->SetAnchoredPosition({a.x - contentLength, a.y});
            p->SetAsFirstSibling();
            wrapped = true;
        } else if (d < -half) {
            p->SetAnchoredPosition({a.x + contentLength, a.y});
            p->SetAsLastSibling();
            wrapped = true;
        }
        if (wrapped) {
            Rearrange(i);
            if (++guard > maxWraps || contentLength <= 0) break;
            i = -1;  // scan again from the start
            continue;
        }
        NameByChildIndex(p);
    }
    // Several panels wrapped to the front in one pass land there in reverse order (each becomes the
    // first child in turn): sort the row by x again, so that child order stays the row's order.
    if (guard > 0) InitDragNDrop();
}

void PanelGlider::NameByChildIndex(Node* panel) { SetNameToNumber(panel, panel->SiblingIndex()); }

void PanelGlider::OnTransitionEffects() {
    if (transitionEffects.empty()) return;
    int n = std::min(NumberOfPanels(), int(_panels.size()));
    for (int i = 0; i < n; ++i) {
        if (!_panels[i]) continue;
        for (const TransitionEffect& e : transitionEffects) {
            float displacement;
            if (movementType == MovementType::Fixed) {
                Vector2 d = DisplacementFromCenter(i);
                displacement = movementAxis == MovementAxis::Vertical ? d.y : d.x;
            } else {
                displacement = DisplacementFromCenter(i).Length();
            }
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
        Vector3 angles = p->LocalEulerAngles();
        if (label == "localRotation.x")
            angles.x = v;
        else if (label == "localRotation.y")
            angles.y = v;
        else
            angles.z = v;
        p->SetLocalEulerAngles(angles);
    } else if (label == "color.r" || label == "color.g" || label == "color.b" || label == "color.a") {
        auto it = panelGraphics.find(i);
        if (it == panelGraphics.end()) return;
        char channel = label.back();
        for (auto& ref : it->second) {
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

}  // namespace bs
