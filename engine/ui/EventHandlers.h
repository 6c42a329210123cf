#pragma once
#include "engine/math/Vector2.h"

namespace bs {

class Camera;
class Graphic;
class Node;

// The pointer as a UI event sees it. The pointers are valid during the call only.
struct PointerEventData {
    Vector2 position{};               // screen pixels, origin bottom-left
    Vector2 delta{};                  // since the previous event of this press
    Vector2 pressPosition{};          // where the press began
    Node* pointerPress = nullptr;     // the node that received the pointer down (else the click handler)
    Node* pointerDrag = nullptr;      // the node that handles the drag of this press
    Graphic* pressGraphic = nullptr;  // the graphic the press hit
    const Camera* camera = nullptr;   // the camera the UI was hit through (null: the default view)
    bool dragging = false;
};

// UI event handlers. Components implement them alongside Component; the event system sends each
// event to every enabled handler of that kind on the nearest node, up from the hit graphic, that
// has one.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};

// Sent at the press to the node that would handle a drag, before any drag begins (a scroll view
// stops coasting when touched).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace bs
