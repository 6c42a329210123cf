/*
 * Creates tweens and controls them through handles. A factory reads the start value, takes a slot
 * from the tween service and fills it in; the service's slot then holds all of the tween's state,
 * while the handle only identifies it. Each handle method looks the slot up again and does nothing
 * when the tween is no longer alive, so chained setters can be called on any handle. Values of
 * every type are packed into the same four floats, which lets node properties and custom getters
 * share one kind of slot.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"

namespace bs {
namespace {

// Gives null when there is no service, when the handle no longer matches a slot, or when the tween
// has ended. Use the pointer at once and do not keep it, because slots are reused by later tweens.
TweenSlot* Alive(const TweenHandle& h) {
    TweenService* s = TweenService::Find();
    TweenSlot* t = s ? s->Lookup(h) : nullptr;
    return t && t->state == TweenState::Alive ? t : nullptr;
}

// Unused components are 0. A single float goes into the first one, also when it stands for a Y
// position, so start and end values of a property line up.
TweenValue From(Vector2 v) { return {v.x, v.y, 0, 0}; }
TweenValue From(Vector3 v) { return {v.x, v.y, v.z, 0}; }
TweenValue From(Color c) { return {c.r, c.g, c.b, c.a}; }
TweenValue From(float f) { return {f, 0, 0, 0}; }

// Angles as (-180, 180], so a node turned to -30 degrees goes back to 0 by +30, not by -330.
Vector3 SignedEuler(Vector3 degrees) {
    // 330 becomes -30 and 180 stays 180. Only angles above 180 are changed, so the result is in
    // range for input in [0, 360).
    auto wrap = [](float a) { return a > 180 ? a - 360 : a; };
    return {wrap(degrees.x), wrap(degrees.y), wrap(degrees.z)};
}

// Negative and NaN durations become 0.
float Duration(float seconds) { return seconds > 0 ? seconds : 0; }

// The property chosen here must have the same layout as the end value the factory packs. None and
// Custom have no node value to read and give zeros; Custom tweens take their start from the getter
// instead.
TweenValue StartValue(Node* node, TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
            return From(node->Position());
        case TweenProperty::LocalPosition:
            return From(node->LocalPosition());
        case TweenProperty::AnchoredPosition:
            return From(node->AnchoredPosition());
        case TweenProperty::AnchoredPosition3D:
            return From(node->AnchoredPosition3D());
        case TweenProperty::AnchoredPositionX:
            return From(node->AnchoredPosition().x);
        case TweenProperty::AnchoredPositionY:
            return From(node->AnchoredPosition().y);
        case TweenProperty::LocalScale:
            return From(node->LocalScale());
        case TweenProperty::Rotation:
            return From(SignedEuler(node->Rotation().EulerAngles()));
        case TweenProperty::LocalRotation:
            return From(SignedEuler(node->LocalEulerAngles()));
        case TweenProperty::None:
        case TweenProperty::Custom:
            break;
    }
    return {};
}

TweenSlot* MakeNodeTween(TweenHandle& handle, Node* node, TweenProperty p, TweenValue to, float duration,
                         const char* what) {
    // Checked before a slot is allocated, so a failed call uses no slot and leaves the handle as
    // it was.
    if (!node) {
        Log::Error(std::string("Tweens::") + what + ": no node to tween");
        return nullptr;
    }
    // Allocate also fills in the caller's handle, which is why it is passed by reference.
    TweenSlot& t = TweenService::Get().Allocate(handle);
    t.property = p;
    t.target = node;
    t.targetKey = node;
    t.hasTarget = true;
    t.duration = Duration(duration);
    t.from = StartValue(node, p);
    t.to = to;
    // from holds only Euler angles, and several sets of angles can describe one rotation, so the
    // starting rotation itself is stored as well.
    if (p == TweenProperty::Rotation) t.fromRotation = node->Rotation();
    if (p == TweenProperty::LocalRotation) t.fromRotation = node->LocalRotation();
    return &t;
}

// For callers that need no further setup. With a null node the returned handle is a default one.
TweenHandle NodeTween(Node* node, TweenProperty p, TweenValue to, float duration, const char* what) {
    TweenHandle h;
    MakeNodeTween(h, node, p, to, duration, what);
    return h;
}

TweenHandle Punch(Node* node, TweenProperty p, Vector3 punch, float duration, int vibrato, float elasticity,
                  const char* what) {
    TweenHandle h;
    // For a punch, the slot's end value carries the punch vector, an offset from the start; the
    // punch flag tells the two meanings apart.
    if (TweenSlot* t = MakeNodeTween(h, node, p, From(punch), duration, what)) {
        t->punch = true;
        // The same limits that PunchOffset applies, so the slot holds the values actually used.
        t->vibrato = std::max(vibrato, 0);
        t->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        // The swings are the motion; easing them by default would squash the first one.
        t->ease = Ease::Linear;
    }
    return h;
}

template <class T>
TweenHandle Custom(Object* target, const std::function<T()>& get, std::function<void(T)> set, T to, float duration,
                   const char* what) {
    if (!get || !set) {
        Log::Error(std::string("Tweens::") + what + ": needs a getter and a setter", target);
        return {};
    }
    TweenValue from;
    // The getter is outside code and may throw. Running it before Allocate means a failure leaves
    // no half-filled slot behind, and a getter that makes tweens of its own finishes that before
    // this one takes its slot.
    try {
        from = From(get());  // read now: the start is the value at creation
    } catch (...) {
        Log::Thrown("a tween getter", target);
        return {};
    }
    TweenHandle h;
    TweenSlot& t = TweenService::Get().Allocate(h);
    t.property = TweenProperty::Custom;
    t.target = target;
    t.targetKey = target;
    // Records whether there was a target at all, since a tween made without one runs with no
    // liveness guard.
    t.hasTarget = target != nullptr;
    t.duration = Duration(duration);
    t.from = from;
    t.to = From(to);
    t.setter = std::move(set);
    return h;
}

}  // namespace

// --- handle ---

bool TweenHandle::IsActive() const { return Alive(*this) != nullptr; }

bool TweenHandle::IsPlaying() const {
    TweenSlot* t = Alive(*this);
    return t && !t->paused;
}

bool TweenHandle::IsComplete() const {
    TweenService* s = TweenService::Find();
    // Looks the slot up directly because Alive would reject a completed tween. The answer holds
    // only until the slot is reused.
    TweenSlot* t = s ? s->Lookup(*this) : nullptr;
    return t && t->state == TweenState::Completed;
}

void TweenHandle::Kill(bool complete) {
    // A non-null result from Alive proves that the service exists, so Find needs no check of its
    // own here.
    if (TweenSlot* t = Alive(*this)) TweenService::Find()->Kill(*t, complete);
}

void TweenHandle::Pause() {
    if (TweenSlot* t = Alive(*this)) t->paused = true;
}

void TweenHandle::Play() {
    if (TweenSlot* t = Alive(*this)) t->paused = false;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    // Unset is resolved now, so it also undoes an ease chosen earlier, including the Linear of a
    // punch.
    if (TweenSlot* t = Alive(*this)) t->ease = ease == Ease::Unset ? DEFAULT_EASE : ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenSlot* t = Alive(*this)) {
        // Any negative count becomes -1, and 0 becomes 1: -5 gives -1, 3 stays 3.
        t->loops = loops < 0 ? -1 : std::max(loops, 1);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Replaces the earlier delay and does not add to it.
    if (TweenSlot* t = Alive(*this)) t->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaledTime) {
    if (TweenSlot* t = Alive(*this)) t->unscaled = unscaledTime;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    // A tween has one completion callback, so a second call replaces the first. On a tween that
    // has ended, fn is simply discarded.
    if (TweenSlot* t = Alive(*this)) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
    if (TweenSlot* t = Alive(*this)) t->onStepComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::SetId(Object* owner) {
    if (TweenSlot* t = Alive(*this)) {
        // The id is separate from the target, so a tween can be tied to one object while it
        // changes another.
        t->id = owner;
        t->idKey = owner;
    }
    return *this;
}

// --- factories ---

namespace Tweens {

TweenHandle Position(Node* node, Vector3 to, float duration) {
    return NodeTween(node, TweenProperty::Position, From(to), duration, "Position");
}
TweenHandle LocalPosition(Node* node, Vector3 to, float duration) {
    return NodeTween(node, TweenProperty::LocalPosition, From(to), duration, "LocalPosition");
}
TweenHandle AnchoredPosition(Node* node, Vector2 to, float duration) {
    return NodeTween(node, TweenProperty::AnchoredPosition, From(to), duration, "AnchoredPosition");
}
TweenHandle AnchoredPosition3D(Node* node, Vector3 to, float duration) {
    return NodeTween(node, TweenProperty::AnchoredPosition3D, From(to), duration, "AnchoredPosition3D");
}
TweenHandle AnchoredPositionX(Node* node, float to, float duration) {
    return NodeTween(node, TweenProperty::AnchoredPositionX, From(to), duration, "AnchoredPositionX");
}
TweenHandle AnchoredPositionY(Node* node, float to, float duration) {
    return NodeTween(node, TweenProperty::AnchoredPositionY, From(to), duration, "AnchoredPositionY");
}
TweenHandle LocalScale(Node* node, Vector3 to, float duration) {
    return NodeTween(node, TweenProperty::LocalScale, From(to), duration, "LocalScale");
}
// Only the start angles are wrapped, not the given ones. A start of 350 counts as -10, so going to
// 10 turns by 20 degrees, while going from 10 to 350 turns by 340.
TweenHandle Rotation(Node* node, Vector3 eulerDegrees, float duration) {
    return NodeTween(node, TweenProperty::Rotation, From(eulerDegrees), duration, "Rotation");
}
TweenHandle LocalRotation(Node* node, Vector3 eulerDegrees, float duration) {
    return NodeTween(node, TweenProperty::LocalRotation, From(eulerDegrees), duration, "LocalRotation");
}

// punch is added to the start and is not a scale to reach: at scale 1, a punch of 0.2 peaks at
// 1.2.
TweenHandle PunchLocalScale(Node* node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(node, TweenProperty::LocalScale, punch, duration, vibrato, elasticity, "PunchLocalScale");
}
TweenHandle PunchLocalPosition(Node* node, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(node, TweenProperty::LocalPosition, punch, duration, vibrato, elasticity, "PunchLocalPosition");
}
TweenHandle PunchRotation(Node* node, Vector3 punchDegrees, float duration, int vibrato, float elasticity) {
    return Punch(node, TweenProperty::LocalRotation, punchDegrees, duration, vibrato, elasticity, "PunchRotation");
}

// get is used only during this call, but set is moved into the slot and runs later, so whatever it
// captures must live as long as the tween does.
TweenHandle To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    return Custom<float>(target, get, std::move(set), to, duration, "To");
}
TweenHandle To(Object* target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to,
               float duration) {
    return Custom<Vector2>(target, get, std::move(set), to, duration, "To");
}
TweenHandle To(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
               float duration) {
    return Custom<Vector3>(target, get, std::move(set), to, duration, "To");
}
TweenHandle ToColor(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                    float duration) {
    return Custom<Color>(target, get, std::move(set), to, duration, "ToColor");
}

// A tween that moves nothing: the whole wait is its delay, so calling SetDelay on the handle
// replaces the wait. It has no target, so destroying an object does not cancel it unless SetId
// ties it to an owner.
TweenHandle DelayedCall(float delay, std::function<void()> fn, bool realTime) {
    TweenHandle h;
    TweenSlot& t = TweenService::Get().Allocate(h);
    t.property = TweenProperty::None;
    t.delay = delay > 0 ? delay : 0;
    t.unscaled = realTime;
    t.onComplete = std::move(fn);
    return h;
}

// Without a service there can be no tweens, so the count is 0.
int KillAll(Object* target, bool complete) {
    TweenService* s = TweenService::Find();
    return s ? s->KillAll(target, complete) : 0;
}

int ActiveCount() {
    TweenService* s = TweenService::Find();
    return s ? s->ActiveCount() : 0;
}

}  // namespace Tweens
}  // namespace bs
