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

// A stable insertion sort: the row is at most a few panels out of order (a wrap moves one panel from
// one end to the other), where it is linear, and unlike std::stable_sort it needs no buffer, so a
// wrap in the middle of a drift allocates nothing.
void PanelGlider::SortPanelsByX() {
    auto x = [](const Ref<Node>& p) { return p ? p->AnchoredPosition().x : 0.0f; };
    for (size_t i = 1; i < _panels.size(); ++i) {
        Ref<Node> panel = _panels[i];
        const float px = x(panel);
        size_t j = i;
        for (; j > 0 && px < x(_panels[j - 1]); --j) _panels[j] = _panels[j - 1];
        _panels[j] = panel;
    }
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
    // The wrap length follows the count at once: a character put back into its slot (or taken out)
    // must not leave the next wrap measuring a row of another length. Nothing moves.
    UpdateRowLength();
}

void PanelGlider::UpdateRowLength() {
    if (movementType != MovementType::Fixed) return;
    Node* content = Content();
    if (!content) return;
    if (automaticallyLayout) LayOutContent(NumberOfPanels());
    if (infinitelyScroll) {
        Rect cr = content->GetRect();
        contentLength = movementAxis == MovementAxis::Horizontal ? cr.width + size.x * infiniteScrollingEndSpacing
                                                                 : cr.height + size.y * infiniteScrollingEndSpacing;
    }
}

void PanelGlider::TakeIntoContent(Node* panel, int childPosition) {
    Node* content = Content();
    panel->SetParent(content, true);
    // A character comes back from a spot centred on the spot's anchor: it takes the row's anchors
    // again where it stands, so that its anchored x means what every other panel's does.
    if (movementType == MovementType::Fixed && automaticallyLayout) {
        Vector3 world = panel->Position();
        Vector2 anchor = movementAxis == MovementAxis::Horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 0};
        panel->SetAnchorMin(anchor);
        panel->SetAnchorMax(anchor);
        panel->SetPosition(world);
    }
    panel->SetSiblingIndex(childPosition);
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
        float dx =
            content->AnchoredPosition().x + targetX - Viewport()->GetRect().width * (0.5f - content->AnchorMin().x);
        return e.GetValue(dx) * CURVE_HEIGHT_UNIT;
    }
    return 0;
}

// The panel a character appended at the right end lines up with: the one named with the last
// index, never the character itself (it may still carry that name from an earlier stay); without
// such a name (right after Setup), the right-most panel.
Node* PanelGlider::LastPanelBesides(Node* rect, int n) const {
    Node* content = Content();
    const std::string lastName = std::to_string(n - 1);
    Node* rightMost = nullptr;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        Node* c = content->Child(i);
        if (c == rect) continue;
        if (c->Name() == lastName) return c;
        if (!rightMost || c->AnchoredPosition().x > rightMost->AnchoredPosition().x) rightMost = c;
    }
    return rightMost;
}

void PanelGlider::Realign(int siblingIndex, Node* rect, bool backToCarousel) {
    float step = _distBetweenElements;
    if (siblingIndex == -1 && rect) {
        int n = NumberOfPanels();
        TakeIntoContent(rect, n + 1);
        Node* last = LastPanelBesides(rect, n);
        rect->SetAnchoredPosition(last ? Vector2{last->AnchoredPosition().x + step, last->AnchoredPosition().y}
                                       : Vector2{0, 0});
    }
    if (sizeControl == SizeControl::Fit) {
        Rect own = GetNode()->GetRect();
        size = {own.width, own.height};
    }
    ReadPanelsInChildOrder();
    int n = NumberOfPanels();
    std::vector<TweenHandle> slides;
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
        slides.push_back(
            Tweens::AnchoredPosition(p, {toX, GetYDisplacement(i, toX)}, REALIGN_DURATION).SetEase(Ease::InSine));
    }
    // Nothing slides (the right-most panel left, an append, an empty row): the row is laid out for
    // its new count now. A step left for later would leave the row measuring the old count while
    // nothing holds the player back: a swipe, a lift or a reveal in that moment breaks the row.
    if (slides.empty()) {
        RealignStep(siblingIndex, Ref<Node>(rect), backToCarousel);
        return;
    }
    IsAnimating = true;
    Ref<PanelGlider> self(this);
    Ref<Node> character(rect);
    Tweens::DelayedCall(
        REALIGN_DURATION,
        [self, siblingIndex, character, backToCarousel, slides]() mutable {
            // The step runs before this frame's tweens: the slides (and the character's glide into the
            // gap) end now, so that the row is laid out and wrapped from where its panels come to rest.
            for (TweenHandle& t : slides) t.Kill(true);
            if (backToCarousel && character) Tweens::KillAll(character.Get(), true);
            if (self) self->RealignStep(siblingIndex, character, backToCarousel);
        },
        true);
}

void PanelGlider::RealignStep(int siblingIndex, Ref<Node> rect, bool backToCarousel) {
    Node* content = Content();
    if (!content) return;
    if (backToCarousel && rect) {
        if (rect->Parent() != content) TakeIntoContent(rect.Get(), siblingIndex - 1);
        InitDragNDrop();
    }
    if (movementType == MovementType::Fixed) {
        UpdateRowLength();
        if (infinitelyScroll) {
            if (scrollView) scrollView->movementType = ScrollRect::MovementType::Unrestricted;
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
