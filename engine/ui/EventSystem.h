#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiGraphicList.h"

namespace bs {

class Canvas;
class Component;
class Graphic;
class Node;
class UiView;

// Turns the pointer into UI events, once per frame in the input phase. A press raycasts every
// raycast-target graphic on every canvas and takes the top-most (highest canvas sorting order,
// then latest in the hierarchy). Each event goes to every enabled handler of its kind on the
// nearest node, up from the hit graphic, that has one:
//   - pointer down at the press; pointer up, at the release, to the node that took the down;
//   - click at the release, to the pressed click handler, when released over it without a drag;
//   - begin-drag once the pointer is more than the drag threshold from the press, then drag every
//     frame it moves, end-drag at the release, to the nearest drag handler above the pressed graphic.
class EventSystem : public EngineService {
public:
    static constexpr float DEFAULT_DRAG_THRESHOLD = 10;  // screen pixels

    // The running engine's event system, made at engine set-up (InstallEngineServices). Asked of an
    // engine set up without one, it logs an error and makes it, so UI input still works.
    static EventSystem& Current();

    bool Enabled() const { return _enabled; }
    // Off: no events; a press in progress is dropped (its drag ends).
    void SetEnabled(bool enabled);
    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels; }

    // The top-most raycast-target graphic at a screen point, or null.
    Graphic* Raycast(Vector2 screenPoint);
    // Every graphic hit at the point, top-most first.
    void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& out);
    // The top-most graphic under the pointer this frame (for debugging and for world input that
    // must not react through the UI).
    Graphic* CurrentHit();
    bool IsPointerOverGraphic() { return CurrentHit() != nullptr; }

    // The press in progress.
    bool IsPressing() const { return _pressing; }
    bool IsDragging() const { return _dragging; }
    Node* PressedNode() const { return _pointerPress.Get(); }
    Node* DragNode() const { return _dragNode.Get(); }
    Graphic* PressedGraphic() const;
    const PointerEventData& LastEvent() const { return _data; }

    // Root canvases register so their layout follows the screen before each frame's raycasts.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void RefreshCanvases();

    void OnFramePhase(FramePhase phase) override;

private:
    void ProcessPointer();
    void Press(Vector2 position);
    void Move(Vector2 position);
    void Release(Vector2 position);
    void CancelPress();
    void FillEvent();
    const UiGraphicEntry* TopMost(Vector2 screenPoint, const UiView& view);
    static bool Reaches(const UiGraphicEntry& e, Vector2 screenPoint, const UiView& view);

    template <class Handler>
    static Node* FindHandlerNode(Node* from);
    static Node* FindDragNode(Node* from);
    // Calls fn on every enabled Handler component of node; returns how many got it.
    template <class Handler, class Call>
    int Send(Node* node, Call call);

    bool _enabled = true;
    float _dragThreshold = DEFAULT_DRAG_THRESHOLD;

    bool _pressing = false;
    bool _dragging = false;
    Vector2 _lastPosition{};
    Ref<Graphic> _pressGraphic;
    Ref<Node> _pointerPress;  // took the down (else the click handler)
    Ref<Node> _upNode;
    Ref<Node> _clickNode;
    Ref<Node> _dragNode;
    PointerEventData _data;

    UiGraphicList _list;
    std::vector<Ref<Canvas>> _canvases;
    std::vector<Ref<Component>> _targets;
    std::vector<const UiGraphicEntry*> _hits;

    uint64_t _hitFrame = ~0ull;
    Vector2 _hitPosition{};
    Ref<Graphic> _hit;
};

}  // namespace bs
