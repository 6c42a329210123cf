#pragma once
#include <cstdint>

#include "engine/core/Object.h"

namespace bs {

// A weak handle to an engine object: reads empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            _slot = static_cast<const Object*>(object)->Slot();
            _generation = static_cast<const Object*>(object)->Generation();
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        Object* o = ObjectTable::Lookup(_slot, _generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { _slot = 0; _generation = 0; }

private:
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace bs
