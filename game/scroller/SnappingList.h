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
    int CurrentPanel() const { return _currentPanel; }
    int TargetPanel() const { return _targetPanel; }
    int NearestPanel() const { return _nearestPanel; }
    void SetCurrentPanel(int v) { _currentPanel = v; }
    void SetTargetPanel(int v) { _targetPanel = v; }
    void SetNearestPanel(int v) { _nearestPanel = v; }
    bool Selected() const { return _selected; }
    void Deselect() { _selected = false; }  // the list selects a new target once the speed allows
    float ReleaseSpeed() const { return _releaseSpeed; }
    Direction ReleaseDirection() const { return _releaseDirection; }
    std::vector<Ref<Toggle>>& Toggles() { return _toggles; }
    const std::vector<Ref<Toggle>>& Toggles() const { return _toggles; }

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
    int _currentPanel = 0;
    int _targetPanel = 0;
    int _nearestPanel = 0;
    bool _selected = true;
    float _releaseSpeed = 0;
    Direction _releaseDirection = Direction::Up;
    std::vector<Ref<Toggle>> _toggles;
    // The swipe under way: the panel it began on, that panel's visible length and the finger's travel
    // along the axis, in screen pixels.
    int _swipeStartPanel = 0;
    float _swipeVisibleLength = 0;
    float _swipeTravel = 0;
    bool _wrappedLastFrame = false;  // strays left by a wrap are looked at again in the next frame
};

}  // namespace bs
