#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "game/scroller/CarouselRow.h"
#include "game/scroller/PanelRow.h"
#include "game/scroller/SnappingList.h"
#include "game/scroller/TransitionEffect.h"

namespace bs {

class Button;
class ScrollRect;
class Toggle;

// The scroller component scene files name. It turns a scroll view into a row (or column) of
// equally sized panels and holds the authored fields; the work is done by the shared panel row
// (PanelRow) and one of its two uses, chosen at set-up: the snapping list (SnappingList), which
// glides to a chosen panel after each swipe and raises the events, or the carousel row
// (CarouselRow), the endless drifting row of characters that the drag-and-drop takes panels out of
// and puts back.
class PanelGlider : public Component,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    enum class MovementType : int32_t { Fixed = 0, Free = 1 };
    enum class MovementAxis : int32_t { Horizontal = 0, Vertical = 1 };
    enum class SnapTarget : int32_t { Nearest = 0, Previous = 1, Next = 2 };
    enum class SizeControl : int32_t { Manual = 0, Fit = 1 };
    using Direction = SnappingList::Direction;
    using SiblingHit = CarouselRow::SiblingHit;

    static constexpr float CURVE_HEIGHT_UNIT = PanelRow::CURVE_HEIGHT_UNIT;
    static constexpr float REALIGN_DURATION = CarouselRow::REALIGN_DURATION;
    static constexpr const char* LOG_PREFIX = "<b>[PanelGlider]</b> ";

    // --- the scene file's fields, in declared order ---
    bool IsAnimating = false;  // a carousel realignment is sliding panels: no per-frame work
    float topOffset = 0;
    bool isCharactersCarousel = false;
    MovementType movementType = MovementType::Fixed;
    MovementAxis movementAxis = MovementAxis::Horizontal;
    bool automaticallyLayout = true;
    SizeControl sizeControl = SizeControl::Fit;
    Vector2 size{400, 250};
    float automaticLayoutSpacing = 0.25f;
    float leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    bool infinitelyScroll = false;
    float infiniteScrollingEndSpacing = 0;
    bool useOcclusionCulling = false;
    int startingPanel = 0;
    bool swipeGestures = true;
    float minimumSwipeSpeed = 0;
    // A slow swipe that carries the finger this fraction of the current panel's visible width (the part
    // inside the window) turns the page; 0: only speed and the nearest panel decide.
    float minimumSwipeFraction = 0;
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    Ref<Node> pagination;
    bool toggleNavigation = true;
    SnapTarget snapTarget = SnapTarget::Next;
    float snappingSpeed = 10;
    float thresholdSnappingSpeed = -1;
    bool hardSnap = true;
    bool useUnscaledTime = false;
    EventList onPanelChanged;
    EventList onPanelSelecting;
    EventList onPanelSelected;
    EventList onPanelChanging;
    std::vector<TransitionEffect> transitionEffects;  // their labels are read at Setup

    // --- properties ---
    Node* Content() const;
    Node* Viewport() const;
    ScrollRect* ScrollView() const { return _scrollView.Get(); }
    int NumberOfPanels() const;
    int CurrentPanel() const { return _list.CurrentPanel(); }
    void SetCurrentPanel(int v) { _list.SetCurrentPanel(v); }
    int TargetPanel() const { return _list.TargetPanel(); }
    void SetTargetPanel(int v) { _list.SetTargetPanel(v); }
    int NearestPanel() const { return _list.NearestPanel(); }
    void SetNearestPanel(int v) { _list.SetNearestPanel(v); }
    // The panel nodes; each node carries its own rectangle, so PanelsRT is the same array.
    const std::vector<Ref<Node>>& Panels() const { return _row.Panels(); }
    void SetPanels(std::vector<Ref<Node>> panels) { _row.Panels() = std::move(panels); }
    const std::vector<Ref<Node>>& PanelsRT() const { return _row.Panels(); }
    const std::vector<Ref<Toggle>>& Toggles() const { return _list.Toggles(); }
    void SetToggles(std::vector<Ref<Toggle>> toggles) { _list.Toggles() = std::move(toggles); }
    float DistBetweenElements() const { return _row.DistBetweenElements(); }
    float DistBetweenElementsGlobal() const { return _row.DistBetweenElementsGlobal(); }
    // Run-time state, read-only: the finger on the list, the last release, the wrap length and the
    // content's own measured velocity (only its being non-zero matters: the content moved).
    bool Dragging() const { return _row.Dragging(); }
    bool Pressing() const { return _row.Pressing(); }
    bool Selected() const { return _list.Selected(); }
    float ReleaseSpeed() const { return _list.ReleaseSpeed(); }
    Direction ReleaseDirection() const { return _list.ReleaseDirection(); }
    float ContentLength() const { return _row.ContentLength(); }
    Vector2 Velocity() const { return _row.Velocity(); }
    Vector2 PreviousContentAnchoredPosition() const { return _row.PreviousContentAnchoredPosition(); }
    // Panel `index`'s offset from the viewport centre, and the panel nearest to it.
    Vector2 DisplacementFromCenter(int index) const { return _row.DisplacementFromCenter(index); }
    int DetermineNearestPanel() const { return _row.Nearest(_list.NearestPanel()); }

    // --- operations ---
    void Setup();
    void GoToPanel(int panelNumber) { _list.GoToPanel(panelNumber); }
    void GoToNextPanel() { _list.GoToNextPanel(); }
    void GoToPreviousPanel() { _list.GoToPreviousPanel(); }
    void Add(Node* panel, int index) { _list.Add(panel, index); }
    void AddToFront(Node* panel) { Add(panel, 0); }
    void AddToBack(Node* panel) { Add(panel, NumberOfPanels()); }
    void Remove(int index) { _list.Remove(index); }
    void RemoveFromFront() { Remove(0); }
    void RemoveFromBack() { Remove(NumberOfPanels() > 0 ? NumberOfPanels() - 1 : 0); }

    // --- carousel operations ---
    void InitDragNDrop(Node* tm = nullptr, int siblingIndex = 0);
    void Realign(int siblingIndex, Node* rect, bool backToCarousel) {
        _carousel.Realign(siblingIndex, rect, backToCarousel);
    }
    void ForceRealign(Node* rect = nullptr);
    SiblingHit GetSiblingIndex(Vector3 pos) const { return _carousel.GetSiblingIndex(pos); }
    float GetYDisplacement(int index, float targetX) const;
    void AddVelocity(Vector2 v) { _carousel.AddVelocity(v); }
    std::vector<Node*> ChildTransformsSorted(Node* node) const { return CarouselRow::ChildTransformsSorted(node); }

    // --- engine callbacks ---
    void Awake() override;
    void Start() override;
    void OnEnable() override { _list.OnEnable(); }
    void OnDisable() override { _list.OnDisable(); }
    void Update() override;
    void OnPointerDown(PointerEventData&) override { _list.OnPointerDown(); }
    void OnPointerUp(PointerEventData&) override { _list.OnPointerUp(); }
    void OnBeginDrag(PointerEventData& e) override { _list.OnBeginDrag(e); }
    void OnDrag(PointerEventData&) override { _list.OnDrag(); }
    void OnEndDrag(PointerEventData& e) override { _list.OnEndDrag(e); }
    void CheckSceneData(std::vector<std::string>& problems) const override;

    static void Describe(ComponentTypeBuilder<PanelGlider>& t);

private:
    friend class SnappingList;
    friend class CarouselRow;

    void Initialize();  // finds the scroll view, collects the graphics of panels new to the row
    bool Validate();
    RowMode& Mode() { return *_mode; }

    Ref<ScrollRect> _scrollView;
    PanelRow _row{*this};
    SnappingList _list{*this, _row};
    CarouselRow _carousel{*this, _row, _list};
    RowMode* _mode = &_list;
};

}  // namespace bs
