/*
 * Defines the coroutine type for routines and the awaitables they suspend on. Calling a routine
 * runs none of its body, since it starts suspended. Each co_await of these awaitables moves a
 * RoutineWait into the promise and suspends, so whoever holds the handle can read the wait and
 * choose when to resume. A Routine owns its coroutine frame until Release gives the handle away.
 */
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace bs {

class AsyncOperation;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, Until, Operation };
    Kind kind = Kind::NextFrame;
    double until = 0;                    // absolute time for the two seconds kinds
    std::function<bool()> condition;     // Until
    std::shared_ptr<AsyncOperation> operation;
};

// The return type of a routine: a coroutine the frame loop resumes after each wait.
//   Routine Blink() { co_await WaitForSeconds(1); ... }
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame alive, so done() and the promise's error
        // can still be read; the frame then needs an explicit destroy().
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // The exception is stored, not thrown out of resume(), so the resumer has to check error.
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = o._handle;
            o._handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    // Afterwards the destructor does nothing, and the caller must destroy the handle.
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }

private:
    Handle _handle{};
};

using RoutineHandle = uint64_t;

// Awaitables. Each stores its wait in the routine's promise and suspends.
namespace detail {
double ScaledNow();
double RealNow();
struct WaitAwaiter {
    RoutineWait wait;
    // Never ready, so even a zero wait or an already true condition suspends once.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, {}}}; }
// The deadline is fixed when the awaitable is made: at scaled time 10, a wait of 2 stores 12.
inline detail::WaitAwaiter WaitForSeconds(double s) {
    return {RoutineWait{RoutineWait::Kind::ScaledSeconds, detail::ScaledNow() + s, {}, {}}};
}
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
    return {RoutineWait{RoutineWait::Kind::RealSeconds, detail::RealNow() + s, {}, {}}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, std::move(condition), {}}};
}
detail::WaitAwaiter WaitFor(std::shared_ptr<AsyncOperation> operation);

}  // namespace bs
