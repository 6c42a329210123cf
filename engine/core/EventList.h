#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace bs {

// An authored, parameterless listener list: listeners set in the scene file (a target object and a
// method name) plus listeners added by code. Copies keep only the authored ones.
class EventList {
public:
    struct Authored {
        Ref<Object> target;
        std::string method;
    };

    EventList() = default;
    EventList(const EventList& o) : authored(o.authored) {}
    EventList& operator=(const EventList& o) {
        authored = o.authored;
        return *this;
    }

    int AddListener(std::function<void()> fn) {
        _runtime.push_back({_nextId, std::move(fn), false});
        return _nextId++;
    }
    void RemoveListener(int id) {
        for (auto& r : _runtime)
            if (r.id == id) r.removed = true;
        Prune();
    }
    // Removes the listeners added by code; authored ones stay.
    void RemoveAllListeners() {
        for (auto& r : _runtime) r.removed = true;
        Prune();
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (auto& r : _runtime) n += !r.removed;
        return n;
    }

    // Authored listeners first, in order, then the ones added by code. A listener that throws
    // (anything) is logged, with `context` (the object raising the event) for the code-added ones,
    // and the others still run.
    void Invoke(const Object* context = nullptr);

    std::vector<Authored> authored;

private:
    struct Runtime {
        int id;
        std::function<void()> fn;
        bool removed = false;
    };
    // Removed listeners are dropped once no Invoke is running (a listener may remove itself).
    void Prune() {
        if (_invoking == 0) std::erase_if(_runtime, [](const Runtime& r) { return r.removed; });
    }
    struct InvokeScope;
    std::vector<Runtime> _runtime;
    int _nextId = 1;
    int _invoking = 0;
};

}  // namespace bs
