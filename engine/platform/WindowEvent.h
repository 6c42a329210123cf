#pragma once
#include "engine/math/Vector2.h"
#include "engine/render/RenderBackend.h"

namespace bs {

// A window event in the engine's terms, the same on every host (the desktop's SdlWindowEvents makes
// them from SDL's queue), so the player's main loop needs no platform header.
struct WindowEvent {
    enum class Type { Quit, Resized, PointerDown, PointerUp, PointerMove, FocusLost, FocusGained, KeyDown };
    enum class Key { Other, Escape, Back, Enter, Space, F11, F12 };

    Type type = Type::Quit;
    Vector2 position{};  // pointer events: renderer output pixels, origin top-left, y down
    PixelSize size{};    // Resized: the new output size
    Key key = Key::Other;
    int keyCode = 0;  // KeyDown: the platform key code, for keys without a name here
};

}  // namespace bs
