#pragma once
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/scroller/PanelEffect.h"

namespace bs {

class Graphic;
class Node;
class PanelGlider;

// Names a node by a number; an unchanged name costs nothing.
void SetNameToNumber(Node* node, int number);

// The row of panels a scroller shows, whatever it is used for: the panel list, its layout, the
// distance of each panel from the view's centre, the finger on it, and the per-panel passes
// (culling, the wrap at the seam, the transition effects). It reads the authored fields of the
// PanelGlider it belongs to and keeps the run-time state they lead to.
class PanelRow {
public:
    static constexpr float CURVE_HEIGHT_UNIT = 700;  // carousel heights come from the curve in units of 700

    explicit PanelRow(PanelGlider& owner) : _g(owner) {}

    Node* Content() const;
    Node* Viewport() const;
    int Count() const;  // the content's children, which may run ahead of the panel list
    std::vector<Ref<Node>>& Panels() { return _panels; }
    const std::vector<Ref<Node>>& Panels() const { return _panels; }
    bool Horizontal() const;
    float FrameTime() const;

    // --- the panel list ---
    void CollectNewPanelsGraphics();  // panels that joined since the last time; drops the gone
    void ReadInChildOrder();
    void SortByX();          // stable, and without a buffer: a wrap in a drift allocates nothing
    void RestoreOwnOrder();  // children back in the list's order, while they are exactly its panels

    // --- layout ---
    void LayOut();  // drag axes, panel size, each panel's place, the content around them
    void FitSize();
    void LayOutContent(int panelCount);
    void UpdateRowLength();  // content size and wrap length for the current count; nothing moves
    void MeasureSpacing();
    float DistBetweenElements() const { return _distBetweenElements; }
    float DistBetweenElementsGlobal() const { return _distBetweenElementsGlobal; }
    float ContentLength() const { return _contentLength; }

    // --- where panels stand ---
    Vector2 OpeningOffset() const;
    Vector2 ContentOffsetFromCenter() const;
    Vector2 DisplacementFromCenter(int index) const;
    Vector2 DisplacementFromRest(int index) const;  // from where the view rests, topOffset above
    int Nearest(int fallback) const;                // the lowest index wins a tie
    void OpenOn(int panel);                         // content placed so the view rests on it

    // --- the finger ---
    bool Dragging() const { return _dragging; }
    bool Pressing() const { return _pressing; }
    void SetDragging(bool on) { _dragging = on; }
    void SetPressing(bool on) { _pressing = on; }
    void FollowFinger();  // the scroll view's drag axes for this frame

    // --- per-panel passes ---
    bool Moving() const { return _velocity.Length() > 0; }
    void Cull(bool forceUpdate);
    bool WrapWanted(bool forceUpdate) const;
    bool WrapVertical();                                           // every stray panel at once, child order kept
    float WrapHalf() const;                                        // half the wrap distance
    bool WrapAcrossTheSeam(int index, float half, float offsetX);  // one panel, to the other end
    void NameByChildIndex();
    void ResolveEffects(bool scaleYIsCurveHeight);
    std::optional<size_t> FirstCurveHeightEffect() const;
    void ApplyEffects();
    void MeasureVelocity();
    Vector2 Velocity() const { return _velocity; }
    Vector2 PreviousContentAnchoredPosition() const { return _previousContent; }
    void SetPreviousContentAnchoredPosition(Vector2 c) { _previousContent = c; }

private:
    struct PanelGraphicList {
        Ref<Node> panel;  // checked on lookup: a node made later at a freed address is not this panel
        std::vector<Ref<Graphic>> graphics;
    };
    // The angles a rotation effect last wrote to a panel, and the rotation they gave.
    struct EffectAngles {
        Ref<Node> panel;
        Vector3 angles{};
        Quaternion written{};
    };
    struct ResolvedEffect {
        PanelEffectProperty property;
        size_t effect;  // index into the owner's transitionEffects
    };

    void CollectGraphics(Node* panel);
    void ApplyEffect(PanelEffectProperty property, Node* panel, float value);
    Vector3 CurrentEffectAngles(Node* panel) const;

    PanelGlider& _g;
    std::vector<Ref<Node>> _panels;
    // Keyed by panel node, so the effects find a panel's graphics whatever its place in the row.
    std::unordered_map<const Node*, PanelGraphicList> _graphics;
    std::unordered_map<const Node*, EffectAngles> _effectAngles;
    std::vector<ResolvedEffect> _effects;
    float _distBetweenElements = 0;
    float _distBetweenElementsGlobal = 0;
    float _contentLength = 0;
    Vector2 _previousContent{};
    Vector2 _velocity{};
    bool _dragging = false;
    bool _pressing = false;
};

// What a row does that depends on its use; the snapping list and the carousel row are the two.
class RowMode {
public:
    virtual ~RowMode() = default;
    virtual void ReadPanels() = 0;          // the panel list from the content, in this use's order
    virtual void FinishSetup() = 0;         // after the layout, the opening and the measuring
    virtual void Frame() = 0;               // one frame's passes
    virtual bool CurveHeights() const = 0;  // "localScale.y" lifts panels instead of scaling them
};

}  // namespace bs
