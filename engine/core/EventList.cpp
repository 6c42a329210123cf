#include "engine/core/EventList.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace bs {

// Marks the list as running for as long as Invoke runs, however it leaves.
struct EventList::InvokeScope {
    explicit InvokeScope(EventList& list) : list(list) { ++list._invoking; }
    ~InvokeScope() {
        --list._invoking;
        list.Prune();
    }
    InvokeScope(const InvokeScope&) = delete;
    InvokeScope& operator=(const InvokeScope&) = delete;
    EventList& list;
};

void EventList::Invoke(const Object* context) {
    for (size_t i = 0; i < authored.size(); ++i) {
        auto* c = dynamic_cast<Component*>(authored[i].target.Get());
        if (!c) continue;  // its target is gone
        const ComponentType* type = ComponentRegistry::Find(*c);
        try {
            if (!type || !type->CallMethod(*c, authored[i].method))
                Log::Error("listener method '" + authored[i].method + "' not found", c);
        } catch (...) {
            Log::Thrown("listener '" + authored[i].method + "'", c);
        }
    }
    // By index: a listener may add or remove listeners.
    InvokeScope scope(*this);
    size_t count = _runtime.size();  // listeners added meanwhile wait for the next Invoke
    for (size_t i = 0; i < count; ++i) {
        if (_runtime[i].removed) continue;
        try {
            _runtime[i].fn();
        } catch (...) {
            Log::Thrown("an event listener", context);
        }
    }
}

}  // namespace bs
