#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "game/scroller/PanelRow.h"

namespace bs {

class Camera;
class Node;
class PanelGlider;
class Toggle;
struct PointerEventData;

// The snapping list: after every swipe it picks a target panel and glides the content to it; it
// drives the previous/next buttons and the page dots, raises the scroller's four events, and adds
// and removes panels. The pointer's press and drag are recorded here in either use of the row.
class SnappingList : public RowMode {
public:
    enum class Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    SnappingList(PanelGlider& owner, PanelRow& row) : _g(owner), _row(row) {}

    void ReadPanels() override;
    void FinishSetup() override;
    void Frame() override;
    bool CurveHeights() const override { return false; }

    // --- selection and snapping ---
    int currentPanel = 0;
    int targetPanel = 0;
    int nearestPanel = 0;
    bool selected = true;
    float releaseSpeed = 0;
    Direction releaseDirection = Direction::Up;
    std::vector<Ref<Toggle>> toggles;

    void OpenOnStartingPanel();
    void GoToPanel(int panelNumber);
    void GoToNextPanel();
    void GoToPreviousPanel();

    // --- buttons and dots ---
    void WireButtons();
    void ShowUsefulArrows();
    void SetUpPagination();

    // --- the pointer ---
    void OnEnable();
    void OnDisable();
    void OnPointerDown();
    void OnPointerUp();
    void OnBeginDrag(const PointerEventData& e);
    void OnDrag();
    void OnEndDrag(const PointerEventData& e);

    // --- adding and removing ---
    void Add(Node* panel, int index);
    void Remove(int index);

private:
    // A panel kept where it stands on screen while the list changes under the finger.
    struct HeldPanel {
        Ref<Node> panel;
        Vector2 displacement{};
        Vector2 content{};  // where the content stood then
    };

    void OnSelectingAndSnapping();
    void SelectTargetPanel();
    void SnapToTargetPanel();
    void ShowTargetOnToggles();
    bool Wrap(bool forceUpdate);
    bool WrapOnePanel();
    void SettleAroundView();
    float VisiblePanelLength(int index, const Camera* camera) const;
    bool TurnOnLongSwipe();
    HeldPanel PanelUnderPointer(const Node* leaving) const;
    void KeepInPlace(const HeldPanel& held);
    int ClampedPanelIndex(int index) const;

    PanelGlider& _g;
    PanelRow& _row;
    // The swipe under way: the panel it began on, that panel's visible length and the finger's travel
    // along the axis, in screen pixels.
    int _swipeStartPanel = 0;
    float _swipeVisibleLength = 0;
    float _swipeTravel = 0;
    bool _wrappedLastFrame = false;  // strays left by a wrap are looked at again in the next frame
};

}  // namespace bs
