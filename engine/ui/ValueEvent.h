#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Log.h"

namespace bs {

class Object;

// Listeners added by code that receive a value (a toggle's new state). A listener may add or remove
// listeners while the event runs; ones added then wait for the next Invoke.
template <class T>
class ValueEvent {
public:
    ValueEvent() = default;
    // Listeners belong to the live object: a copy starts with none.
    ValueEvent(const ValueEvent&) {}
    ValueEvent& operator=(const ValueEvent&) { return *this; }

    int AddListener(std::function<void(T)> fn) {
        _listeners.push_back({_nextId, std::move(fn), false});
        return _nextId++;
    }
    void RemoveListener(int id) {
        for (auto& l : _listeners)
            if (l.id == id) l.removed = true;
        Prune();
    }
    void RemoveAllListeners() {
        for (auto& l : _listeners) l.removed = true;
        Prune();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& l : _listeners) n += !l.removed;
        return n;
    }

    // A listener that throws (anything) is logged with `context`, the object raising the event;
    // the others still run.
    void Invoke(T value, const Object* context = nullptr) {
        struct Scope {
            explicit Scope(ValueEvent& e) : event(e) { ++event._invoking; }
            ~Scope() {
                --event._invoking;
                event.Prune();
            }
            Scope(const Scope&) = delete;
            Scope& operator=(const Scope&) = delete;
            ValueEvent& event;
        } scope(*this);
        size_t count = _listeners.size();
        for (size_t i = 0; i < count; ++i) {
            if (_listeners[i].removed) continue;
            try {
                _listeners[i].fn(value);
            } catch (...) {
                Log::Thrown("a value listener", context);
            }
        }
    }

private:
    struct Listener {
        int id;
        std::function<void(T)> fn;
        bool removed;
    };
    void Prune() {
        if (_invoking == 0) std::erase_if(_listeners, [](const Listener& l) { return l.removed; });
    }
    std::vector<Listener> _listeners;
    int _nextId = 1;
    int _invoking = 0;
};

}  // namespace bs
