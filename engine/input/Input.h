#pragma once
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace bs {

// The primary pointer (mouse or first touch) as seen this frame.
class Input {
public:
    static bool GetMouseButtonDown(int button = 0);  // went down this frame
    static bool GetMouseButton(int button = 0);      // is down
    static bool GetMouseButtonUp(int button = 0);    // went up this frame
    static Vector3 MousePosition();                  // screen pixels, origin bottom-left, z = 0
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
};

// Screen size in pixels.
class Screen {
public:
    static int Width();
    static int Height();
    // The part of the screen the game lays itself out in (pixels, origin bottom-left; see GameView).
    static Rect ViewRect();
};

}  // namespace bs
