#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"
#include "game/scroller/TransitionEffect.h"

namespace bs {

class Button;
class Camera;
void SetNameToNumber(Node* node, int number);
class Graphic;
class ScrollRect;
class Toggle;

// Turns a scroll view into a row (or column) of equally sized panels swiped one at a time: lays
// them out, glides to a chosen panel after each swipe and raises its events; in carousel mode it is
// the endless, drifting row of characters that the drag-and-drop takes panels out of and puts back.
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
    enum class Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    // The graphics a panel's colour effects drive, collected from the panel when it joined the list.
    struct PanelGraphicList {
        Ref<Node> panel;  // checked on lookup: a node made later at a freed address is not this panel
        std::vector<Ref<Graphic>> graphics;
    };

    // The panel nearest to a point, its child index and its distance.
    struct SiblingHit {
        Node* panel = nullptr;
        int siblingIndex = 0;
        float distance = 0;
    };

    static constexpr float CURVE_HEIGHT_UNIT = 700;  // carousel heights come from the curve in units of 700
    static constexpr float REALIGN_DURATION = 0.35f;

    // --- authored and run-time fields, in declared order ---
    bool IsAnimating = false;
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
    std::vector<TransitionEffect> transitionEffects;
    bool selected = true;
    float releaseSpeed = 0;
    float contentLength = 0;
    Direction releaseDirection = Direction::Up;
    Ref<ScrollRect> scrollView;
    Vector2 previousContentAnchoredPosition{};
    // Keyed by panel node, so the effects find a panel's graphics whatever its place in the row.
    std::unordered_map<const Node*, PanelGraphicList> panelGraphics;

    // --- properties ---
    Node* Content() const;
    Node* Viewport() const;
    int NumberOfPanels() const;
    int CurrentPanel() const { return _currentPanel; }
    void SetCurrentPanel(int v) { _currentPanel = v; }
    int TargetPanel() const { return _targetPanel; }
    void SetTargetPanel(int v) { _targetPanel = v; }
    int NearestPanel() const { return _nearestPanel; }
    void SetNearestPanel(int v) { _nearestPanel = v; }
    // The panel nodes; each node carries its own rectangle, so the rectangle array is the same one.
    const std::vector<Ref<Node>>& Panels() const { return _panels; }
    void SetPanels(std::vector<Ref<Node>> panels) { _panels = std::move(panels); }
    const std::vector<Ref<Node>>& PanelsRT() const { return _panels; }
    const std::vector<Ref<Toggle>>& Toggles() const { return _toggles; }
    void SetToggles(std::vector<Ref<Toggle>> toggles) { _toggles = std::move(toggles); }
    float DistBetweenElements() const { return _distBetweenElements; }
    float DistBetweenElementsGlobal() const { return _distBetweenElementsGlobal; }
    // Run-time state read by others: a drag in progress, the pointer down on the list, and the
    // content's own measured velocity (only its being non-zero matters: the content moved).
    bool Dragging() const { return dragging; }
    bool Pressing() const { return pressing; }
    Vector2 Velocity() const { return velocity; }

    // --- operations ---
    void Setup();
    void GoToPanel(int panelNumber);
    void GoToNextPanel();
    void GoToPreviousPanel();
    void Add(Node* panel, int index);
    void AddToFront(Node* panel);
    void AddToBack(Node* panel);
    void Remove(int index);
    void RemoveFromFront();
    void RemoveFromBack();

    // --- carousel operations ---
    void InitDragNDrop(Node* tm = nullptr, int siblingIndex = 0);
    void Realign(int siblingIndex, Node* rect, bool backToCarousel);
    void ForceRealign(Node* rect = nullptr);
    SiblingHit GetSiblingIndex(Vector3 pos) const;
    float GetYDisplacement(int index, float targetX) const;
    void AddVelocity(Vector2 v);
    void Rearrange(int arrayIndex);
    std::vector<Node*> ChildTransformsSorted(Node* node) const;

    // --- internal steps, public for tests ---
    void Initialize();
    bool Validate();
    Vector2 DisplacementFromCenter(int index) const;
    int DetermineNearestPanel() const;
    void SelectTargetPanel();
    void SnapToTargetPanel();
    void OnSelectingAndSnapping();
    void OnSwipeGestures();
    void DetermineVelocity();
    bool OnInfiniteScrolling(bool forceUpdate);  // true when a panel wrapped
    void OnOcclusionCulling(bool forceUpdate);
    void OnTransitionEffects();

    // --- engine callbacks ---
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    static void Describe(ComponentTypeBuilder<PanelGlider>& t);

private:
    // A panel kept where it stands on screen while the list changes under the finger.
    struct HeldPanel {
        Ref<Node> panel;
        Vector2 displacement{};
        Vector2 content{};  // where the content stood then
    };
    // The angles a rotation effect last wrote to a panel, and the rotation they gave.
    struct EffectAngles {
        Ref<Node> panel;
        Vector3 angles{};
        Quaternion written{};
    };

    float FrameTime() const;
    float VisiblePanelLength(int index, const Camera* camera) const;
    bool TurnOnLongSwipe();
    Vector2 OpeningOffset() const;
    Vector2 ContentOffsetFromCenter() const;
    Vector2 DisplacementFromRest(int index) const;
    // The steps of Setup, in order.
    void LayOutPanels();
    void OpenOnStartingPanel();
    void WireButtons();
    void ShowUsefulArrows();
    void SetUpPagination();
    void MeasureSpacing();
    void SettleAroundView();

    void LayOutContent(int panelCount);
    void RestorePanelOrder();
    void ReadPanelsInOwnOrder();
    void CollectGraphics(Node* panel);
    void ShowTargetOnToggles();
    HeldPanel PanelUnderPointer(const Node* leaving) const;
    void KeepInPlace(const HeldPanel& held);
    int ClampedPanelIndex(int index) const;
    bool WrapPanelAcrossTheSeam(int arrayIndex, float half, float offsetX);
    bool WrapSnappingListPanel();
    bool WrapCarouselPanels();
    void NameContentByChildIndex();
    Vector3 CurrentEffectAngles(Node* panel) const;
    void ReadPanelsInChildOrder();
    void SortPanelsByX();
    void ApplyEffect(const TransitionEffect& e, int panelIndex, float value);
    void RealignStep(int siblingIndex, Ref<Node> rect, bool backToCarousel);
    void UpdateRowLength();
    void TakeIntoContent(Node* panel, int childPosition);
    Node* LastPanelBesides(Node* rect, int n) const;

    int _currentPanel = 0;
    int _targetPanel = 0;
    int _nearestPanel = 0;
    std::vector<Ref<Node>> _panels;
    std::vector<Ref<Toggle>> _toggles;
    float _distBetweenElements = 0;
    float _distBetweenElementsGlobal = 0;
    bool dragging = false;
    bool pressing = false;
    Vector2 velocity{};
    // The swipe under way: the panel it began on, that panel's visible length and the finger's travel
    // along the axis, in screen pixels.
    int _swipeStartPanel = 0;
    float _swipeVisibleLength = 0;
    float _swipeTravel = 0;
    bool _wrappedLastFrame = false;  // strays left by a wrap are looked at again in the next frame
    std::unordered_map<const Node*, EffectAngles> _effectAngles;
};

}  // namespace bs
