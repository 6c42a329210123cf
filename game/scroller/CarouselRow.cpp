#include "game/scroller/CarouselRow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "game/scroller/PanelGlider.h"
#include "game/scroller/SnappingList.h"

namespace bs {

bool CarouselRow::Claims(const PanelGlider& glider) { return glider.isCharactersCarousel; }

void CarouselRow::ReadPanels() { _row.ReadInChildOrder(); }

// The row wraps every frame, so set-up only culls; then the row is laid out anew, sorted by x.
void CarouselRow::FinishSetup() {
    if (_g.movementType == PanelGlider::MovementType::Fixed && _g.useOcclusionCulling) _row.Cull(true);
    Rearrange(-1);
}

// Never selects or snaps; wraps and culls every frame whether or not the row moved.
void CarouselRow::Frame() {
    Wrap(true);
    _row.Cull(true);
    _row.ApplyEffects();
    _row.FollowFinger();
    _row.MeasureVelocity();
}

bool CarouselRow::Wrap(bool forceUpdate) {
    if (!_row.WrapWanted(forceUpdate)) return false;
    if (!_row.Horizontal()) return _row.WrapVertical();
    bool wrapped = WrapEveryStray();
    _row.NameByChildIndex();
    return wrapped;
}

// Every stray panel wraps in the same frame; the arrays are re-read after each wrap.
bool CarouselRow::WrapEveryStray() {
    float half = _row.WrapHalf();
    // Each wrap moves a panel by a whole content length towards the centre, so the scan ends; the
    // guard only protects against a content length of 0.
    int wraps = 0;
    const int maxWraps = 4 * (int(_row.Panels().size()) + 1);
    float offsetX = _row.ContentOffsetFromCenter().x;  // wrapping moves panels, never the content
    for (int i = 0; i < int(_row.Panels().size()); ++i) {
        if (!_row.WrapAcrossTheSeam(i, half, offsetX)) continue;
        Rearrange(i);
        if (++wraps > maxWraps || _row.ContentLength() <= 0) break;
        i = -1;  // scan again from the start
    }
    // Several panels wrapped to the front in one pass land there in reverse order (each becomes the
    // first child in turn): sort the row by x again, so that child order stays the row's order.
    if (wraps > 0) InitDragNDrop();
    return wraps > 0;
}

void CarouselRow::Rearrange(int arrayIndex) {
    Node* content = _row.Content();
    if (!content) return;
    std::vector<Ref<Node>>& panels = _row.Panels();
    if (arrayIndex < 1)
        _row.SortByX();
    else
        panels.assign(size_t(_row.Count()), Ref<Node>());
    // With k = 0 the arrays keep their length; never read past the content's children.
    if (arrayIndex >= 0 && panels.size() > content->ChildCount()) panels.resize(content->ChildCount());
    const float step = _row.DistBetweenElements();
    float shift = 0;
    int length = int(panels.size());
    for (int i = 0; i < length; ++i) {
        if (arrayIndex < 0) {
            Node* p = panels[size_t(i)].Get();
            if (!p) continue;
            if (i < length / 2) shift += step;
            p->SetAnchoredPosition({step * float(i), 0});
            p->SetSiblingIndex(i);
            p->SetName(std::to_string(i) + "_" + std::to_string(p->SiblingIndex()));
        } else {
            panels[size_t(i)] = content->Child(size_t(i));
        }
    }
    if (arrayIndex < 0) {
        Vector2 c = content->AnchoredPosition();
        content->SetAnchoredPosition({c.x - shift, c.y});
    }
}

void CarouselRow::InitDragNDrop() {
    _row.ReadInChildOrder();
    _row.SortByX();
    const auto& panels = _row.Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        Node* p = panels[i].Get();
        if (!p) continue;
        p->SetSiblingIndex(int(i));
        SetNameToNumber(p, int(i));
    }
    // The wrap length follows the count at once: a character put back into its slot (or taken out)
    // must not leave the next wrap measuring a row of another length. Nothing moves.
    _row.UpdateRowLength();
}

void CarouselRow::TakeIntoContent(Node* panel, int childPosition) {
    panel->SetParent(_row.Content(), true);
    // A character comes back from a spot centred on the spot's anchor: it takes the row's anchors
    // again where it stands, so that its anchored x means what every other panel's does.
    if (_g.movementType == PanelGlider::MovementType::Fixed && _g.automaticallyLayout) {
        Vector3 world = panel->Position();
        Vector2 anchor = _row.Horizontal() ? Vector2{0, 0.5f} : Vector2{0.5f, 0};
        panel->SetAnchorMin(anchor);
        panel->SetAnchorMax(anchor);
        panel->SetPosition(world);
    }
    panel->SetSiblingIndex(childPosition);
}

CarouselRow::SiblingHit CarouselRow::GetSiblingIndex(Vector3 pos) const {
    const auto& panels = _row.Panels();
    int best = -1;
    float m = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < panels.size(); ++i) {
        Node* p = panels[i].Get();
        if (!p) continue;
        float d = Vector3::Distance(pos, p->Position());
        if (d < m) {  // the first of equally near panels wins
            m = d;
            best = int(i);
        }
    }
    if (best < 0) best = 0;
    SiblingHit hit;
    hit.panel = best < int(panels.size()) ? panels[size_t(best)].Get() : nullptr;
    hit.siblingIndex = hit.panel ? hit.panel->SiblingIndex() : 0;
    hit.distance = m;
    return hit;
}

float CarouselRow::GetYDisplacement(float targetX) const {
    std::optional<size_t> curve = _row.FirstCurveHeightEffect();
    if (!curve) return 0;
    Node* content = _row.Content();
    float dx =
        content->AnchoredPosition().x + targetX - _row.Viewport()->GetRect().width * (0.5f - content->AnchorMin().x);
    return _g.transitionEffects[*curve].GetValue(dx) * PanelRow::CURVE_HEIGHT_UNIT;
}

// The panel a character appended at the right end lines up with: the one named with the last
// index, never the character itself (it may still carry that name from an earlier stay); without
// such a name (right after Setup), the right-most panel.
Node* CarouselRow::LastPanelBesides(Node* rect, int n) const {
    Node* content = _row.Content();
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

void CarouselRow::Realign(int siblingIndex, Node* rect, bool backToCarousel) {
    float step = _row.DistBetweenElements();
    if (siblingIndex == -1 && rect) {
        int n = _row.Count();
        TakeIntoContent(rect, n + 1);
        Node* last = LastPanelBesides(rect, n);
        rect->SetAnchoredPosition(last ? Vector2{last->AnchoredPosition().x + step, last->AnchoredPosition().y}
                                       : Vector2{0, 0});
    }
    _row.FitSize();
    _row.ReadInChildOrder();
    int n = _row.Count();
    const auto& panels = _row.Panels();
    std::vector<TweenHandle> slides;
    for (int i = 0; i < n && i < int(panels.size()); ++i) {
        Node* p = panels[size_t(i)].Get();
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
            Tweens::AnchoredPosition(p, {toX, GetYDisplacement(toX)}, REALIGN_DURATION).SetEase(Ease::InSine));
    }
    // Nothing slides (the right-most panel left, an append, an empty row): the row is laid out for
    // its new count now. A step left for later would leave the row measuring the old count while
    // nothing holds the player back: a swipe, a lift or a reveal in that moment breaks the row.
    if (slides.empty()) {
        RealignStep(siblingIndex, Ref<Node>(rect), backToCarousel);
        return;
    }
    _g.IsAnimating = true;
    Ref<PanelGlider> self(&_g);
    Ref<Node> character(rect);
    Tweens::DelayedCall(
        REALIGN_DURATION,
        [self, siblingIndex, character, backToCarousel, slides]() mutable {
            // The step runs before this frame's tweens: the slides (and the character's glide into the
            // gap) end now, so that the row is laid out and wrapped from where its panels come to rest.
            for (TweenHandle& t : slides) t.Kill(true);
            if (backToCarousel && character) Tweens::KillAll(character.Get(), true);
            if (self) self->_carousel.RealignStep(siblingIndex, character, backToCarousel);
        },
        true);
}

void CarouselRow::RealignStep(int siblingIndex, Ref<Node> rect, bool backToCarousel) {
    Node* content = _row.Content();
    if (!content) return;
    if (backToCarousel && rect) {
        if (rect->Parent() != content) TakeIntoContent(rect.Get(), siblingIndex - 1);
        InitDragNDrop();
    }
    if (_g.movementType == PanelGlider::MovementType::Fixed) {
        _row.UpdateRowLength();
        if (_g.infinitelyScroll) {
            if (ScrollRect* sv = _g.ScrollView()) sv->movementType = ScrollRect::MovementType::Unrestricted;
            Wrap(true);
        }
        if (_g.useOcclusionCulling) _row.Cull(true);
    } else {
        _g.infinitelyScroll = false;
        _g.useOcclusionCulling = false;
        _g.automaticallyLayout = false;
    }
    _g.IsAnimating = false;
}

void CarouselRow::AddVelocity(Vector2 v) {
    if (ScrollRect* sv = _g.ScrollView()) sv->velocity = sv->velocity + v;
    _list.Deselect();
}

std::vector<Node*> CarouselRow::ChildTransformsSorted(Node* node) {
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
