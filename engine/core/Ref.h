#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace bs {

// A weak handle to an engine object: reads empty once its target is destroyed. It keeps the typed
// pointer beside the slot, so reading it needs no cast (and works where T is only declared).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            const Object* o = object;
            _object = object;
            _slot = o->Slot();
            _generation = o->Generation();
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ObjectTable::IsAlive(_slot, _generation) ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() {
        _object = nullptr;
        _slot = 0;
        _generation = 0;
    }

private:
    T* _object = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

}  // namespace bs
