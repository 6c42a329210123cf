#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace bs {

class Node;
class Object;

enum class LoopType { Restart, Yoyo };

// A handle to a running tween. Reads as not active once the tween completed or was killed.
// Handles are pooled slot + generation pairs: once a later tween reuses the slot, an old handle
// reads inactive (and no longer complete) and its methods do nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;    // alive: not completed and not killed
    bool IsPlaying() const;   // alive and not paused
    bool IsComplete() const;  // reached its end (all loops) on its own or through Kill(true)
    explicit operator bool() const { return IsActive(); }

    // Kills the tween; with complete = true it first jumps to its end value and runs OnComplete.
    // The end value is that of the last loop, or for an endless tween that of the loop it is in.
    // Killing without completing leaves the value where it is and runs no callback.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    TweenHandle& SetEase(Ease ease);
    // -1: forever (never completes on its own); 0 counts as 1. Restart jumps back to the start
    // value for each loop; Yoyo plays every second loop backwards in time (its ease mirrored).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetUpdate(bool unscaledTime);  // true: counts real time
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnStepComplete(std::function<void()> fn);  // at the end of each loop
    // Killed by KillAll(owner) as well as with its target; destroying the owner kills it quietly too.
    TweenHandle& SetId(Object* owner);

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }

private:
    friend class TweenService;
    TweenHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

// Tween factories. Every tween targets an object; it dies quietly when that object is destroyed.
// Scaled game time by default (SetUpdate(true) for real time). Durations in seconds.
// The start value is read at creation, not when a delay runs out. The ease is DEFAULT_EASE
// (OutQuad) except for punches, which run Linear. Tweens advance in FramePhase::Tweens in
// creation order, so the later of two tweens on the same value wins; one made during that pass
// first moves in the next frame. A null node is logged as an error and gives an inactive handle.
namespace Tweens {

TweenHandle Position(Node* node, Vector3 to, float duration);  // world position
TweenHandle LocalPosition(Node* node, Vector3 to, float duration);
TweenHandle AnchoredPosition(Node* node, Vector2 to, float duration);
TweenHandle AnchoredPosition3D(Node* node, Vector3 to, float duration);
TweenHandle AnchoredPositionX(Node* node, float to, float duration);
TweenHandle AnchoredPositionY(Node* node, float to, float duration);
TweenHandle LocalScale(Node* node, Vector3 to, float duration);
// Rotations interpolate the Euler angles from the start angles (each read in (-180, 180]) to the
// given ones, with no shortest-path correction: 0 -> 360 is a full turn.
TweenHandle Rotation(Node* node, Vector3 eulerDegrees, float duration);  // world
TweenHandle LocalRotation(Node* node, Vector3 eulerDegrees, float duration);

// Punch: from the start towards start + punch and back, ending exactly at the start. With 0
// vibrations it is one swing out and back; each extra vibration adds a swing through the start
// whose overshoot shrinks towards the start and is scaled by elasticity (0..1). The swings share the
// duration equally (see Punch.h). PunchRotation punches the local Euler angles.
TweenHandle PunchLocalScale(Node* node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchLocalPosition(Node* node, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenHandle PunchRotation(Node* node, Vector3 punchDegrees, float duration, int vibrato = 10, float elasticity = 1);

// Any value through a getter and setter. The getter runs once, now; the target's liveness guards
// every set. A null target means an unowned value (say a global volume) with no liveness guard.
// A setter that throws is logged and its tween is killed.
TweenHandle To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
TweenHandle To(Object* target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
               float duration);
TweenHandle To(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
               float duration);
TweenHandle ToColor(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                    float duration);

// A callback after `delay` seconds, counted in real time unless realTime is false.
TweenHandle DelayedCall(float delay, std::function<void()> fn, bool realTime = true);

// Kills every tween whose target (or id) is this object. Returns how many were killed.
int KillAll(Object* target, bool complete = false);
int ActiveCount();

}  // namespace Tweens
}  // namespace bs
