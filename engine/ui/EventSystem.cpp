/*
 * Follows one pointer press from start to end and calls the UI handlers it concerns. In the input
 * phase canvases are laid out first, then the pointer state leads to Press, Move or Release. Press
 * hit-tests the graphics and fixes the nodes that will get the later events; Move and Release only
 * send to those nodes, and every press ends in CancelPress. The nodes are held as weak handles
 * because handlers may destroy them at any time, and the shared event data is refilled from them
 * before each call.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiView.h"

namespace bs {

EventSystem& EventSystem::Current() {
    Engine& engine = Engine::Current();
    if (EventSystem* events = engine.FindService<EventSystem>()) return *events;
    // Engine set-up makes the event system (InstallEngineServices); an engine without it is a set-up
    // mistake. Said once, loudly, and UI input still works: the one event system is made here.
    Log::Error("EventSystem: this engine was set up without UI events (InstallEngineServices); making them now");
    return engine.SetService(std::make_unique<EventSystem>());
}

// Switching off in mid-press sends the end of a drag but no pointer up and no click.
void EventSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!enabled) CancelPress();
}

// Layout comes first so that raycasts test this frame's rects. It goes on while events are off,
// since canvases must still follow the screen.
void EventSystem::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    RefreshCanvases();
    if (_enabled) ProcessPointer();
}

// --- canvases ---

void EventSystem::AddCanvas(Canvas* canvas) {
    for (auto& c : _canvases)
        if (c == canvas) return;
    _canvases.emplace_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) {
    // Also drops entries whose canvas has been destroyed.
    std::erase_if(_canvases, [canvas](const Ref<Canvas>& c) { return !c || c == canvas; });
}

void EventSystem::RefreshCanvases() {
    for (size_t i = 0; i < _canvases.size(); ++i)
        if (Canvas* c = _canvases[i].Get()) c->RefreshLayout();
}

// --- raycasts ---

const UiGraphicEntry* EventSystem::TopMost(Vector2 p, const UiView& view) {
    // The result points into _list, so use it before the list is collected again.
    _list.Collect();
    const UiGraphicEntry* best = nullptr;
    for (const UiGraphicEntry& e : _list.Entries()) {
        // Skips the costlier hit test for entries that would draw below the best so far. On equal
        // keys the later entry wins.
        if (best && e.key < best->key) continue;
        if (Reaches(e, p, view)) best = &e;
    }
    return best;
}

// A scene's graphic answers only inside the game view, where it is drawn (its bars and a banner's
// strip show nothing of it).
bool EventSystem::Reaches(const UiGraphicEntry& e, Vector2 p, const UiView& view) {
    if (!e.blocksRaycasts || !e.graphic->RaycastTarget()) return false;
    if (e.inGameView && !view.GameView().Contains(p)) return false;
    return e.graphic->ContainsScreenPoint(p, view);
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    UiView view = UiView::Of(Camera::Main());
    const UiGraphicEntry* e = TopMost(screenPoint, view);
    return e ? e->graphic : nullptr;
}

void EventSystem::RaycastAll(Vector2 p, std::vector<Graphic*>& out) {
    out.clear();
    UiView view = UiView::Of(Camera::Main());
    _list.Collect();
    _hits.clear();
    for (const UiGraphicEntry& e : _list.Entries())
        if (Reaches(e, p, view)) _hits.push_back(&e);
    // The swapped operands sort downwards: sorting orders 1, 5, 3 come out as 5, 3, 1.
    std::sort(_hits.begin(), _hits.end(), [](auto* a, auto* b) { return b->key < a->key; });
    for (auto* e : _hits) out.push_back(e->graphic);
}

// Raycasts once per frame and pointer position, however often it is asked. A graphic that moves
// later in the same frame does not change the answer. _hitFrame starts at the largest value, so
// the first call does a raycast.
Graphic* EventSystem::CurrentHit() {
    const Engine& engine = Engine::Current();
    Vector2 p = engine.Pointer().position;
    uint64_t frame = engine.GetTime().frameCount;
    if (frame != _hitFrame || p != _hitPosition) {
        _hit = Raycast(p);
        _hitFrame = frame;
        _hitPosition = p;
    }
    return _hit.Get();
}

Graphic* EventSystem::PressedGraphic() const { return _pressGraphic.Get(); }

// --- routing ---

template <class Handler>
Node* EventSystem::FindHandlerNode(Node* from) {
    // Inactive nodes are passed over, not treated as the end of the search. One enabled handler is
    // enough for a node to be chosen.
    for (Node* n = from; n; n = n->Parent()) {
        if (!n->ActiveInHierarchy()) continue;
        for (auto& c : n->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return n;
    }
    return nullptr;
}

// Any one of the three drag interfaces makes a node the drag node; handling only the
// potential-drag event does not.
Node* EventSystem::FindDragNode(Node* from) {
    for (Node* n = from; n; n = n->Parent()) {
        if (!n->ActiveInHierarchy()) continue;
        for (auto& c : n->Components()) {
            Component* p = c.get();
            if (p->IsActiveAndEnabled() && (dynamic_cast<IBeginDragHandler*>(p) || dynamic_cast<IDragHandler*>(p) ||
                                            dynamic_cast<IEndDragHandler*>(p)))
                return n;
        }
    }
    return nullptr;
}

// The count includes handlers that threw.
template <class Handler, class Call>
int EventSystem::Send(Node* node, Call call) {
    if (!node || !node->ActiveInHierarchy()) return 0;
    // Handlers may add, remove or destroy components: call through a snapshot of weak handles.
    _targets.clear();
    for (auto& c : node->Components())
        if (dynamic_cast<Handler*>(c.get())) _targets.emplace_back(c.get());
    int sent = 0;
    for (size_t i = 0; i < _targets.size(); ++i) {
        Component* c = _targets[i].Get();
        // An earlier handler in this loop may have destroyed or disabled this one.
        if (!c || !c->IsActiveAndEnabled()) continue;
        // Refilled for each call, so a node destroyed by the previous handler reads null in the
        // event.
        FillEvent();
        try {
            call(*dynamic_cast<Handler*>(c));
        } catch (...) {
            // Stopping the exception here lets the remaining handlers and the rest of the press go
            // on.
            Log::Thrown("a UI event handler", c);
        }
        ++sent;
    }
    return sent;
}

void EventSystem::FillEvent() {
    _data.pointerPress = _pointerPress.Get();
    _data.pointerDrag = _dragNode.Get();
    _data.pressGraphic = _pressGraphic.Get();
    _data.dragging = _dragging;
}

// A down is handled alone, so a tap that goes down and up within one frame is released on the
// next, when the pointer is no longer held. Testing held as well as up also ends a press whose up
// was not seen.
void EventSystem::ProcessPointer() {
    const PointerState& p = Engine::Current().Pointer();
    if (p.down) {
        Press(p.position);
    } else if (_pressing) {
        // Moving before releasing lets a drag receive the final position.
        Move(p.position);
        if (p.up || !p.held) Release(p.position);
    }
}

// A press still in progress ends first, so its drag node gets the end of the drag before the new
// press replaces it.
void EventSystem::Press(Vector2 position) {
    CancelPress();
    const Camera* camera = Camera::Main();
    UiView view = UiView::Of(camera);
    _data = {};
    _data.position = _data.pressPosition = position;
    _data.camera = camera;
    _pressing = true;
    _lastPosition = position;
    const UiGraphicEntry* hit = TopMost(position, view);
    // The press still counts as in progress, but with no nodes set Move and Release send nothing.
    if (!hit) return;
    Graphic* graphic = hit->graphic;
    _pressGraphic = graphic;
    Node* start = graphic->GetNode();
    Node* down = FindHandlerNode<IPointerDownHandler>(start);
    Node* click = FindHandlerNode<IPointerClickHandler>(start);
    _clickNode = click;
    _pointerPress = down ? down : click;
    // The node that took the down owns the up, even if it has no up handler; a parent's up handler
    // is then not called. The search for one runs only when nothing took the down.
    _upNode = down ? down : FindHandlerNode<IPointerUpHandler>(start);
    _dragNode = FindDragNode(start);
    // Goes out before the pointer down, so the drag node can prepare before other handlers react.
    Send<IInitializePotentialDragHandler>(_dragNode.Get(), [&](auto& h) { h.OnInitializePotentialDrag(_data); });
    Send<IPointerDownHandler>(down, [&](auto& h) { h.OnPointerDown(_data); });
}

void EventSystem::Move(Vector2 position) {
    bool moved = position != _lastPosition;
    _data.position = position;
    _data.delta = position - _lastPosition;
    if (!_dragging && _dragNode) {
        Vector2 fromPress = position - _data.pressPosition;
        // Measured from the press point, so slow movement adds up. At a threshold of 10, an offset
        // of (6, 8) is exactly 10 and does not start a drag; (8, 8) does.
        if (fromPress.SqrLength() > _dragThreshold * _dragThreshold) {
            // Set before sending, so the begin-drag event already reads as dragging.
            _dragging = true;
            Send<IBeginDragHandler>(_dragNode.Get(), [&](auto& h) { h.OnBeginDrag(_data); });
        }
    }
    // On the frame a drag begins, the same movement is also sent as its first drag event.
    if (_dragging && moved) Send<IDragHandler>(_dragNode.Get(), [&](auto& h) { h.OnDrag(_data); });
    _lastPosition = position;
}

// The order is pointer up, then click, then end of drag through CancelPress.
void EventSystem::Release(Vector2 position) {
    _data.position = position;
    _data.delta = {};
    Send<IPointerUpHandler>(_upNode.Get(), [&](auto& h) { h.OnPointerUp(_data); });
    if (!_dragging && _clickNode) {
        // Hit-tested afresh, after the up handlers have run. The graphic may differ from the
        // pressed one, such as another child of the same button, as long as the search leads to
        // the same click node.
        Graphic* over = Raycast(position);
        Node* releaseClick = over ? FindHandlerNode<IPointerClickHandler>(over->GetNode()) : nullptr;
        if (releaseClick && releaseClick == _clickNode.Get())
            Send<IPointerClickHandler>(releaseClick, [&](auto& h) { h.OnPointerClick(_data); });
    }
    CancelPress();
}

void EventSystem::CancelPress() {
    if (_dragging) {
        // Sent while _dragNode and _dragging are still set, because the event takes both from
        // them.
        Send<IEndDragHandler>(_dragNode.Get(), [&](auto& h) { h.OnEndDrag(_data); });
        _dragging = false;
        _data.dragging = false;
    }
    _pressing = false;
    _pressGraphic.Reset();
    _pointerPress.Reset();
    _upNode.Reset();
    _clickNode.Reset();
    _dragNode.Reset();
}

}  // namespace bs
