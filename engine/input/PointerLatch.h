#pragma once
#include <array>

#include "engine/math/Vector2.h"

namespace bs {

// The primary pointer as a window reports it between two frames, turned into the one state each frame
// sees (Engine::SetPointer), so that every press and every release is seen by a frame of its own. A
// click shorter than a frame (its press and its release both arrive before the frame) is seen as a
// press in that frame and a release in the next; a release and a new press inside one frame are a
// release, then a press. Changes that come faster than frames wait their turn, a few at most: beyond
// MAX_WAITING the latest waiting pair is dropped, so a flood of clicks loses clicks, never the pointer's
// final state. Positions are kept as given (the window's pixels); a waiting change shows at the latest.
class PointerLatch {
public:
    static constexpr int MAX_WAITING = 4;

    void Press(Vector2 position);
    void Release(Vector2 position);
    void Move(Vector2 position);
    // The state taken as a whole (a script drives the pointer): nothing waits any more.
    void Set(bool held, Vector2 position);

    // What the coming frame sees.
    bool Held() const { return _held; }
    Vector2 Position() const { return _position; }

    // After the frame that saw the pointer: the next waiting change, if any, is what the next one sees.
    void EndFrame();

private:
    void Change(bool held);

    bool _held = false;  // for the coming frame
    bool _seen = false;  // what the last frame saw
    std::array<bool, MAX_WAITING> _waiting{};
    int _waitingCount = 0;
    Vector2 _position{};
};

}  // namespace bs
