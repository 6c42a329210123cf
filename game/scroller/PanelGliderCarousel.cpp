// Carousel mode: the row of characters that drag-and-drop takes panels out of and puts back.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "game/scroller/PanelGlider.h"

namespace bs {

void PanelGlider::ReadPanelsInChildOrder() {
    Node* content = Content();
    size_t n = content ? content->ChildCount() : 0;
    _panels.resize(n);
    for (size_t i = 0; i < n; ++i) _panels[i] = content->Child(i);
}

void PanelGlider::SortPanelsByX() {
    std::stable_sort(_panels.begin(), _panels.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        float ax = a ? a->AnchoredPosition().x : 0, bx = b ? b->AnchoredPosition().x : 0;
        return ax < bx;
    });
}

void PanelGlider::Rearrange(int arrayIndex) {
    if (!isCharactersCarousel) return;
    Node* content = Content();
    if (!content) return;
    if (arrayIndex < 1) {
        SortPanelsByX();
    } else {
        _panels.assign(size_t(NumberOfPanels()), Ref<Node>());
    }
    // With k = 0 the arrays keep their length; never read past the content's children.
    if (arrayIndex >= 0 && _panels.size() > content->ChildCount()) _panels.resize(content->ChildCount());
    float shift = 0;
    int length = int(_panels.size());
    for (int i = 0; i < length; ++i) {
        if (arrayIndex < 0) {
            Node* p = _panels[i].Get();
            if (!p) continue;
            if (i < length / 2) shift += _distBetweenElements;
            p->SetAnchoredPosition({_distBetweenElements * float(i), 0});
            p->SetSiblingIndex(i);
            p->SetName(std::to_string(i) + "_" + std::to_string(p->SiblingIndex()));
        } else {
            _panels[i] = content->Child(size_t(i));
        }
    }
    if (arrayIndex < 0) {
        Vector2 c = content->AnchoredPosition();
        content->SetAnchoredPosition({c.x - shift, c.y});
    }
}

void PanelGlider::InitDragNDrop(Node*, int) {
    ReadPanelsInChildOrder();
    SortPanelsByX();
    for (size_t i = 0; i < _panels.size(); ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        p->SetSiblingIndex(int(i));
        SetNameToNumber(p, int(i));
    }
}

PanelGlider::SiblingHit PanelGlider::GetSiblingIndex(Vector3 pos) const {
    int best = -1;
    float m = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < _panels.size(); ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        float d = Vector3::Distance(pos, p->Position());
        if (d < m) {  // the first of equally near panels wins
            m = d;
            best = int(i);
        }
    }
    if (best < 0) best = 0;
    SiblingHit hit;
    hit.panel = best < int(_panels.size()) ? _panels[best].Get() : nullptr;
    hit.siblingIndex = hit.panel ? hit.panel->SiblingIndex() : 0;
    hit.distance = m;
    return hit;
}

float PanelGlider::GetYDisplacement(int, float targetX) const {
    for (const TransitionEffect& e : transitionEffects) {
        if (e.label != "localScale.y") continue;
        Node* content = Content();
        float dx = content->AnchoredPosition().x + targetX - Viewport()->GetRect().width * (0.5f - content->AnchorMin().x);
        return e.GetValue(dx) * CURVE_HEIGHT_UNIT;
    }
    return 0;
}

void PanelGlider::Realign(int siblingIndex, Node* rect, bool backToCarousel) {
    Node* content = Content();
    float step = _distBetweenElements;
    if (siblingIndex == -1 && rect) {
        int n = NumberOfPanels();
        rect->SetParent(content, true);
        rect->SetSiblingIndex(n + 1);
        Node* last = content->FindChild(std::to_string(n - 1));
        if (last) {
            rect->SetAnchoredPosition({last->AnchoredPosition().x + step, last->AnchoredPosition().y});
        } else {
            // No panel carries the last index's name (right after Setup): one step right of the
            // right-most panel, at its height; with no other panel, at the origin.
            Node* rightMost = nullptr;
            for (size_t i = 0; i < content->ChildCount(); ++i) {
                Node* c = content->Child(i);
                if (c == rect) continue;
                if (!rightMost || c->AnchoredPosition().x > rightMost->AnchoredPosition().x) rightMost = c;
            }
            rect->SetAnchoredPosition(rightMost ? Vector2{rightMost->AnchoredPosition().x + step,
                                                          rightMost->AnchoredPosition().y}
                                                : Vector2{0, 0});
        }
    }
    if (sizeControl == SizeControl::Fit) {
        Rect own = GetNode()->GetRect();
        size = {own.width, own.height};
    }
    ReadPanelsInChildOrder();
    int n = NumberOfPanels();
    for (int i = 0; i < n && i < int(_panels.size()); ++i) {
        Node* p = _panels[i].Get();
        if (!p) continue;
        float x = p->AnchoredPosition().x;
        float toX;
        if (backToCarousel && i <= siblingIndex)
            toX = x - 2 * step;
        else if (siblingIndex >= 0 && i >= siblingIndex)
            toX = x - step;
        else
            continue;
        IsAnimating = true;
        Tweens::AnchoredPosition(p, {toX, GetYDisplacement(i, toX)}, REALIGN_DURATION).SetEase(Ease::InSine);
    }
    Ref<PanelGlider> self(this);
    Ref<Node> character(rect);
    float delay = siblingIndex >= 0 ? REALIGN_DURATION : 0.0f;
    Tweens::DelayedCall(delay, [self, siblingIndex, character, backToCarousel] {
        if (self) self->RealignStep(siblingIndex, character, backToCarousel);
    }, true);
}

void PanelGlider::RealignStep(int siblingIndex, Ref<Node> rect, bool backToCarousel) {
    Node* content = Content();
    if (!content) return;
    if (backToCarousel && rect) {
        rect->SetParent(content, true);
        rect->SetSiblingIndex(siblingIndex - 1);
        InitDragNDrop();
    }
    if (movementType == MovementType::Fixed) {
        if (automaticallyLayout) LayOutContent(NumberOfPanels());
        if (infinitelyScroll) {
            if (scrollView) scrollView->movementType = ScrollRect::MovementType::Unrestricted;
            Rect cr = content->GetRect();
            contentLength = movementAxis == MovementAxis::Horizontal ? cr.width + size.x * infiniteScrollingEndSpacing
                                                                     : cr.height + size.y * infiniteScrollingEndSpacing;
            OnInfiniteScrolling(true);
        }
        if (useOcclusionCulling) OnOcclusionCulling(true);
    } else {
        infinitelyScroll = false;
        useOcclusionCulling = false;
        automaticallyLayout = false;
    }
    IsAnimating = false;
}

void PanelGlider::ForceRealign(Node*) { Setup(); }

void PanelGlider::AddVelocity(Vector2 v) {
    if (scrollView) scrollView->velocity = scrollView->velocity + v;
    selected = false;
}

std::vector<Node*> PanelGlider::ChildTransformsSorted(Node* node) const {
    std::vector<Node*> out;
    struct Walk {
        static void Add(Node* n, std::vector<Node*>& out) {
            for (size_t i = 0; i < n->ChildCount(); ++i) {
                out.push_back(n->Child(i));
                Add(n->Child(i), out);
            }
        }
    };
    if (node) Walk::Add(node, out);
    return out;
}

}  // namespace bs
