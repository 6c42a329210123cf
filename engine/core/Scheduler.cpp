/*
 * Runs delayed calls and coroutine routines for components, driven by one Tick per frame. Invoke
 * and Start fill two lists; Tick first moves the due calls out and runs them, then resumes the
 * routines whose wait is over. Cancelling and stopping mostly just set a flag, and Tick erases the
 * flagged entries. An entry keeps a raw owner pointer for comparing, beside a Ref that tells
 * whether the component still exists.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace bs {

namespace detail {
double ScaledNow() { return Engine::HasCurrent() ? Engine::Current().GetTime().time : 0; }
double RealNow() { return Engine::HasCurrent() ? Engine::Current().GetTime().unscaledTime : 0; }
}  // namespace detail

detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation) {
    return {RoutineWait{RoutineWait::Kind::Operation, 0, {}, std::move(operation)}};
}

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    for (auto& r : _routines)
        if (r.handle) r.handle.destroy();
    _routines.clear();
    _delayed.clear();
}

void Scheduler::Invoke(Component* owner, std::string_view name, double delay, std::function<void()> fn,
                       bool realTime) {
    double now = realTime ? detail::RealNow() : detail::ScaledNow();
    // A negative delay counts as 0: at time 10, a delay of -2 gives due 10, not 8.
    _delayed.push_back({Ref<Component>(owner), owner, std::string(name), now + std::max(0.0, delay), realTime,
                        std::move(fn)});
}

void Scheduler::CancelInvoke(const Component* owner, std::string_view name) {
    // Marks every pending call of that name, since the same name can be queued more than once;
    // IsInvoking skips marked entries until Tick erases them.
    for (auto& d : _delayed)
        if (d.ownerKey == owner && d.name == name) d.cancelled = true;
}

void Scheduler::CancelAllInvokes(const Component* owner) {
    for (auto& d : _delayed)
        if (d.ownerKey == owner) d.cancelled = true;
}

bool Scheduler::IsInvoking(const Component* owner, std::string_view name) const {
    for (auto& d : _delayed)
        if (!d.cancelled && d.ownerKey == owner && d.name == name) return true;
    return false;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineHandle id = _nextRoutine++;
    uint64_t frame = Engine::HasCurrent() ? Engine::Current().GetTime().frameCount : 0;
    Running r{id, Ref<Component>(owner), owner, h, frame};
    // A routine runs at once up to its first wait.
    if (!Resume(r, frame)) {
        // It finished or threw before its first wait, so it never enters the list, yet the caller
        // still gets a nonzero id.
        h.destroy();
        return id;
    }
    _routines.push_back(r);
    return id;
}

void Scheduler::Stop(RoutineHandle handle) {
    // Only the flag is set, because a routine may stop itself and a running coroutine's frame must
    // not be destroyed under it.
    for (auto& r : _routines)
        if (r.id == handle) r.dead = true;
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& r : _routines)
        if (r.ownerKey == owner) r.dead = true;
    if (!_ticking) {
        // Destroy the frames now, so their locals go with the component.
        for (auto& r : _routines)
            if (r.dead && r.handle) {
                r.handle.destroy();
                r.handle = {};
            }
        std::erase_if(_routines, [](const Running& r) { return r.dead; });
    }
}

// Returns true while the routine has more to run; an exception is logged and ends it like a normal
// finish.
bool Scheduler::Resume(Running& r, uint64_t frame) {
    r.lastFrame = frame;
    r.handle.resume();
    auto& promise = r.handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (...) {
            Log::Thrown("a routine", r.owner.Get());
        }
        return false;
    }
    return !r.handle.done();
}

bool Scheduler::Ready(const Running& r, double scaledNow, double realNow, uint64_t frame) const {
    const RoutineWait& w = r.handle.promise().wait;
    if (frame <= r.lastFrame) return false;  // never twice in one frame
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::ScaledSeconds: return scaledNow >= w.until;
        case RoutineWait::Kind::RealSeconds: return realNow >= w.until;
        case RoutineWait::Kind::Until: return !w.condition || w.condition();
        case RoutineWait::Kind::Operation: return !w.operation || w.operation->IsDone();
    }
    return true;
}

void Scheduler::Tick(double scaledNow, double realNow, uint64_t frame) {
    _ticking = true;
    // Delayed calls: take the due ones out first, so calls made from inside them wait for a later frame.
    _dueScratch.clear();
    for (auto& d : _delayed) {
        if (d.cancelled) continue;
        double now = d.realTime ? realNow : scaledNow;
        if (now >= d.due) {
            // The moved-from entry is flagged so that the erase below drops it.
            _dueScratch.push_back(std::move(d));
            d.cancelled = true;
        }
    }
    std::erase_if(_delayed, [](const Delayed& d) { return d.cancelled; });
    for (auto& d : _dueScratch) {
        // A null ownerKey marks a call without an owner, which still runs.
        if (d.ownerKey && !d.owner) continue;  // its component is gone
        Component* owner = d.owner.Get();
        // Whatever one call throws, the other calls due this frame still run.
        try {
            d.fn();
        } catch (...) {
            Log::Thrown("a delayed call", owner);
        }
    }
    _dueScratch.clear();

    // The size is read anew each round, so a routine started in this loop is visited too; Ready
    // holds it back when its lastFrame is already this frame.
    for (size_t i = 0; i < _routines.size(); ++i) {
        Running& r = _routines[i];
        if (r.dead) continue;
        if (r.ownerKey && !r.owner) {
            r.dead = true;
            continue;
        }
        if (!Ready(r, scaledNow, realNow, frame)) continue;
        Running copy = r;  // Resume may start new routines and grow the vector
        bool alive = Resume(copy, frame);
        Running& again = _routines[i];
        // Only lastFrame is copied back: a Stop made inside the routine set dead on the list's own
        // element, and writing the whole copy over it would lose that.
        again.lastFrame = copy.lastFrame;
        if (!alive) again.dead = true;
    }
    for (auto& r : _routines)
        if (r.dead && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(_routines, [](const Running& r) { return r.dead; });
    _ticking = false;
}

}  // namespace bs
