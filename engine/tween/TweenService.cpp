#include "engine/tween/TweenService.h"

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/Punch.h"

namespace bs {
namespace {

// Frame times are floats: a tween whose frames add up to its duration within a microsecond has
// reached its end, so 60 frames of 1/60 s finish a one-second tween on the 60th frame.
constexpr double TIME_EPSILON = 1e-6;

TweenValue Lerp(const TweenValue& a, const TweenValue& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

TweenValue AddScaled(const TweenValue& a, const TweenValue& b, float k) {
    return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k, a.w + b.w * k};
}

Vector3 AsVector3(const TweenValue& v) { return {v.x, v.y, v.z}; }

struct CustomWriter {
    const TweenValue& v;
    void operator()(std::monostate) const {}
    void operator()(const std::function<void(float)>& f) const { f(v.x); }
    void operator()(const std::function<void(Vector2)>& f) const { f(Vector2{v.x, v.y}); }
    void operator()(const std::function<void(Vector3)>& f) const { f(Vector3{v.x, v.y, v.z}); }
    void operator()(const std::function<void(Color)>& f) const { f(Color{v.x, v.y, v.z, v.w}); }
};

}  // namespace

TweenService& TweenService::Get() { return Engine::Current().Service<TweenService>(); }

TweenService* TweenService::Find() {
    return Engine::HasCurrent() ? Engine::Current().FindService<TweenService>() : nullptr;
}

void TweenService::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    const TimeState& time = Engine::Current().GetTime();
    Advance(time.deltaTime, time.unscaledDeltaTime);
}

void TweenService::Advance(float scaledDelta, float unscaledDelta) {
    if (_advancing) return;  // a callback stepping the frame again would reorder the pass under us
    _advancing = true;
    // Tweens made during the pass are appended and wait for the next frame.
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& t = _slots[_order[i]];
        if (t.state != TweenState::Alive || t.paused) continue;
        Step(t, t.unscaled ? unscaledDelta : scaledDelta);
    }
    _advancing = false;
    Release();
}

void TweenService::Step(TweenSlot& t, double delta) {
    if (t.delay > 0) {
        t.delay -= delta;
        if (t.delay > TIME_EPSILON) return;
        delta = std::max(0.0, -t.delay);
        t.delay = 0;
    }
    t.time += delta;
    bool loopEnded = false;
    while (t.time >= double(t.duration) - TIME_EPSILON) {
        loopEnded = true;
        if (!Apply(t, 1, t.completedLoops)) return;
        ++t.completedLoops;
        Run(t, &TweenSlot::onStepComplete);
        if (t.state != TweenState::Alive) return;
        if (t.loops >= 0 && t.completedLoops >= std::max(t.loops, 1)) {
            Finish(t);
            return;
        }
        t.time = std::max(0.0, t.time - double(t.duration));
        if (t.duration <= 0) return;  // an endless zero-length loop ends once per frame
    }
    // A frame that lands on a loop end shows that end; the next loop's start comes with the next frame.
    if (loopEnded && t.time <= TIME_EPSILON) return;
    Apply(t, float(t.time / double(t.duration)), t.completedLoops);
}

bool TweenService::Apply(TweenSlot& t, float fraction, int loop) {
    bool backwards = t.loopType == LoopType::Yoyo && loop % 2 == 1;
    float progress = EaseValue(t.ease, backwards ? 1 - fraction : fraction);
    if (t.punch) {
        float k = PunchOffset(progress, t.vibrato, t.elasticity);
        return Write(t, k == 0 ? t.from : AddScaled(t.from, t.to, k), k == 0);
    }
    if (progress == 0) return Write(t, t.from, true);
    if (progress == 1) return Write(t, t.to, false);
    return Write(t, Lerp(t.from, t.to, progress), false);
}

bool TweenService::Write(TweenSlot& t, const TweenValue& v, bool atStart) {
    Object* target = t.target.Get();
    if (t.hasTarget && !target) {
        // The target went without telling us (not through Destroy): die quietly.
        Kill(t, false);
        return false;
    }
    try {
        // Every property but None and Custom is only ever set up with a Node target.
        auto node = [target] { return static_cast<Node*>(target); };
        switch (t.property) {
            case TweenProperty::None:
                break;
            case TweenProperty::Position:
                node()->SetPosition(AsVector3(v));
                break;
            case TweenProperty::LocalPosition:
                node()->SetLocalPosition(AsVector3(v));
                break;
            case TweenProperty::AnchoredPosition:
                node()->SetAnchoredPosition({v.x, v.y});
                break;
            case TweenProperty::AnchoredPosition3D:
                node()->SetAnchoredPosition3D(AsVector3(v));
                break;
            case TweenProperty::AnchoredPositionX: {
                Vector2 p = node()->AnchoredPosition();
                node()->SetAnchoredPosition({v.x, p.y});
                break;
            }
            case TweenProperty::AnchoredPositionY: {
                Vector2 p = node()->AnchoredPosition();
                node()->SetAnchoredPosition({p.x, v.x});
                break;
            }
            case TweenProperty::LocalScale:
                node()->SetLocalScale(AsVector3(v));
                break;
            case TweenProperty::Rotation:
                node()->SetRotation(atStart ? t.fromRotation : Quaternion::Euler(AsVector3(v)));
                break;
            case TweenProperty::LocalRotation:
                node()->SetLocalRotation(atStart ? t.fromRotation : Quaternion::Euler(AsVector3(v)));
                break;
            case TweenProperty::Custom:
                std::visit(CustomWriter{v}, t.setter);
                break;
        }
    } catch (...) {
        // A setter that throws once throws every frame: stop it so the log stays readable.
        Log::Thrown("a tween setter", Context(t));
        Kill(t, false);
        return false;
    }
    return t.state == TweenState::Alive;
}

void TweenService::Run(TweenSlot& t, std::function<void()> TweenSlot::*callback) {
    if (!(t.*callback)) return;
    // Held outside the slot while it runs, so the callback may replace itself safely.
    std::function<void()> fn = std::move(t.*callback);
    t.*callback = nullptr;
    try {
        fn();
    } catch (...) {
        Log::Thrown("a tween callback", Context(t));
    }
    if (!(t.*callback) && !t.free) t.*callback = std::move(fn);
}

const Object* TweenService::Context(const TweenSlot& t) const {
    if (Object* o = t.target.Get()) return o;
    return t.id.Get();
}

void TweenService::Finish(TweenSlot& t) {
    t.state = TweenState::Completed;
    --_alive;
    Run(t, &TweenSlot::onComplete);
}

void TweenService::JumpToEnd(TweenSlot& t) {
    // The last loop of a finite tween, or the loop an endless one is in.
    int last = t.loops >= 0 ? std::max(t.loops, 1) - 1 : t.completedLoops;
    Apply(t, 1, last);
}

void TweenService::Kill(TweenSlot& t, bool complete) {
    if (t.state != TweenState::Alive) return;
    if (complete) {
        JumpToEnd(t);
        // Writing may have found the target gone, which kills quietly.
        if (t.state == TweenState::Alive) Finish(t);
        return;
    }
    t.state = TweenState::Killed;
    --_alive;
}

int TweenService::KillAll(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    const size_t count = _order.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& t = _slots[_order[i]];
        if (t.state != TweenState::Alive) continue;
        bool match = (t.targetKey == target && t.target.Get() == target) || (t.idKey == target && t.id.Get() == target);
        if (!match) continue;
        ++killed;
        Kill(t, complete);
    }
    return killed;
}

void TweenService::OnObjectDestroyed(Object& object) {
    if (_alive == 0) return;
    for (uint32_t s : _order) {
        TweenSlot& t = _slots[s];
        if (t.state != TweenState::Alive) continue;
        if ((t.targetKey == &object && t.target.Get() == &object) || (t.idKey == &object && t.id.Get() == &object))
            Kill(t, false);
    }
}

TweenSlot& TweenService::Allocate(TweenHandle& handle) {
    uint32_t index;
    if (_freeHead != TweenSlot::NO_SLOT) {
        // Oldest freed slot first: a finished tween's handle keeps answering for as long as possible.
        index = _freeHead;
        _freeHead = _slots[index].nextFree;
        if (_freeHead == TweenSlot::NO_SLOT) _freeTail = TweenSlot::NO_SLOT;
    } else {
        index = uint32_t(_slots.size());
        _slots.emplace_back();
    }
    TweenSlot& t = _slots[index];
    uint32_t generation = t.generation + 1;
    if (generation == 0) generation = 1;  // 0 is the default handle's
    t = TweenSlot{};
    t.generation = generation;
    t.state = TweenState::Alive;
    t.free = false;
    _order.push_back(index);
    ++_alive;
    handle = TweenHandle(index, generation);
    return t;
}

TweenSlot* TweenService::Lookup(const TweenHandle& handle) {
    if (handle._generation == 0 || handle._slot >= _slots.size()) return nullptr;
    TweenSlot& t = _slots[handle._slot];
    return t.generation == handle._generation ? &t : nullptr;
}

void TweenService::Release() {
    // Re-read the size: freeing a capture may run code that makes a new tween.
    size_t w = 0;
    for (size_t r = 0; r < _order.size(); ++r) {
        uint32_t index = _order[r];
        TweenSlot& t = _slots[index];
        if (t.state == TweenState::Alive) {
            _order[w++] = index;
            continue;
        }
        t.free = true;
        t.setter = std::monostate{};
        t.onComplete = nullptr;
        t.onStepComplete = nullptr;
        t.nextFree = TweenSlot::NO_SLOT;
        if (_freeTail == TweenSlot::NO_SLOT)
            _freeHead = index;
        else
            _slots[_freeTail].nextFree = index;
        _freeTail = index;
    }
    _order.resize(w);
}

}  // namespace bs
