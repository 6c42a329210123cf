#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/ui/EventHandlers.h"
#include "game/scroller/TransitionEffect.h"

namespace bs {

class Button;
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
    bool dragging = false;
    bool selected = true;
    bool pressing = false;
    float releaseSpeed = 0;
    float contentLength = 0;
    Direction releaseDirection = Direction::Up;
    Ref<ScrollRect> scrollView;
    Vector2 previousContentAnchoredPosition{};
    Vector2 velocity{};
    std::map<int, std::vector<Ref<Graphic>>> panelGraphics;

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
    void OnInfiniteScrolling(bool forceUpdate);
    void OnOcclusionCulling(bool forceUpdate);
    void OnTransitionEffects();

    // --- engine callbacks ---
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    static void Describe(ComponentTypeBuilder<PanelGlider>& t);

private:
    float FrameTime() const;
    Vector2 OpeningOffset() const;
    void LayOutContent(int panelCount);
    void WrapCarouselPanels();
    void ReadPanelsInChildOrder();
    void SortPanelsByX();
    void NameByChildIndex(Node* panel);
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
};

}  // namespace bs
