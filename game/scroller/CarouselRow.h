#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/scroller/PanelRow.h"

namespace bs {

class Node;
class PanelGlider;
class SnappingList;

// The carousel row: an endless row of character slots that never selects or snaps, drifts, rides
// on the "localScale.y" curve, and lets the drag-and-drop take a character out (closing the gap)
// and put one back (opening a gap for it). This is what CharactersCarousel fronts.
class CarouselRow : public RowMode {
public:
    static constexpr float REALIGN_DURATION = 0.35f;

    // The panel nearest to a point, its child index and its distance.
    struct SiblingHit {
        Node* panel = nullptr;
        int siblingIndex = 0;
        float distance = 0;
    };

    CarouselRow(PanelGlider& owner, PanelRow& row, SnappingList& list) : _g(owner), _row(row), _list(list) {}

    // Whether the scroller is run as the carousel row (its isCharactersCarousel flag).
    static bool Claims(const PanelGlider& glider);

    void ReadPanels() override;
    void FinishSetup() override;
    void Frame() override;
    bool CurveHeights() const override { return true; }

    void InitDragNDrop();
    void Realign(int siblingIndex, Node* rect, bool backToCarousel);
    SiblingHit GetSiblingIndex(Vector3 pos) const;
    float GetYDisplacement(float targetX) const;
    void AddVelocity(Vector2 v);
    static std::vector<Node*> ChildTransformsSorted(Node* node);

private:
    void Rearrange(int arrayIndex);
    bool Wrap(bool forceUpdate);
    bool WrapEveryStray();
    void RealignStep(int siblingIndex, Ref<Node> rect, bool backToCarousel);
    void TakeIntoContent(Node* panel, int childPosition);
    Node* LastPanelBesides(Node* rect, int n) const;

    PanelGlider& _g;
    PanelRow& _row;
    SnappingList& _list;
};

}  // namespace bs
