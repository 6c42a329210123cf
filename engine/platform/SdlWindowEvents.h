#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/render/RenderBackend.h"

namespace bs {

class SdlBackend;

// A window event in the engine's terms, so the player's main loop needs no SDL header.
struct WindowEvent {
    enum class Type { Quit, Resized, PointerDown, PointerUp, PointerMove, FocusLost, FocusGained, KeyDown };
    enum class Key { Other, Escape, Back, Enter, Space, F11, F12 };

    Type type = Type::Quit;
    Vector2 position{};  // pointer events: renderer output pixels, origin top-left, y down
    PixelSize size{};    // Resized: the new output size
    Key key = Key::Other;
    int keyCode = 0;     // KeyDown: the platform key code, for keys without a name here
};

// Drains SDL's event queue for one window: mouse (and touch, which SDL also reports as mouse) with the
// primary button, resizes, focus, quit and a few keys. Other events are dropped. Main thread only.
class SdlWindowEvents {
public:
    explicit SdlWindowEvents(SdlBackend& backend) : _backend(backend) {}

    // The next event, or false when the queue is empty.
    bool Poll(WindowEvent& out);

private:
    SdlBackend& _backend;
};

}  // namespace bs
