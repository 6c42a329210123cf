#include "engine/input/PointerLatch.h"

#include <algorithm>

namespace bs {

void PointerLatch::Press(Vector2 position) {
    _position = position;
    Change(true);
}

void PointerLatch::Release(Vector2 position) {
    _position = position;
    Change(false);
}

void PointerLatch::Move(Vector2 position) { _position = position; }

void PointerLatch::Set(bool held, Vector2 position) {
    _held = held;
    _position = position;
    _waitingCount = 0;
}

void PointerLatch::Change(bool held) {
    if (_waitingCount == 0 && _held == _seen) {
        _held = held;  // the coming frame shows no change yet: it shows this one
        return;
    }
    bool last = _waitingCount > 0 ? _waiting[size_t(_waitingCount - 1)] : _held;
    if (held == last) return;  // a repeat of the state already coming
    if (_waitingCount == MAX_WAITING) {
        // Full: undo the latest waiting change instead, which leaves `held` as the final state.
        --_waitingCount;
        return;
    }
    _waiting[size_t(_waitingCount++)] = held;
}

void PointerLatch::EndFrame() {
    _seen = _held;
    if (_waitingCount == 0) return;
    _held = _waiting[0];
    std::copy(_waiting.begin() + 1, _waiting.begin() + _waitingCount, _waiting.begin());
    --_waitingCount;
}

}  // namespace bs
