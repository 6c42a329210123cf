#include "engine/core/EventList.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace bs {

void EventList::Invoke() {
    for (size_t i = 0; i < authored.size(); ++i) {
        auto* c = dynamic_cast<Component*>(authored[i].target.Get());
        if (!c) continue;  // its target is gone
        const ComponentType* type = ComponentRegistry::Find(*c);
        try {
            if (!type || !type->CallMethod(*c, authored[i].method))
                Log::Error("listener method '" + authored[i].method + "' not found", c);
        } catch (const std::exception& e) {
            Log::Exception(e, c);
        }
    }
    // By index: a listener may add or remove listeners.
    ++_invoking;
    size_t count = _runtime.size();  // listeners added meanwhile wait for the next Invoke
    for (size_t i = 0; i < count; ++i) {
        if (_runtime[i].removed) continue;
        try {
            _runtime[i].fn();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    --_invoking;
    Prune();
}

}  // namespace bs
