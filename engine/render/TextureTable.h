#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/DrawList.h"

namespace bs {

// Backend textures by id. An id packs a slot and that slot's generation, so an id held past DestroyTexture
// finds nothing instead of whatever texture took the slot next.
template <class T>
class TextureTable {
public:
    static constexpr int SLOT_BITS = 20;
    static constexpr uint32_t SLOT_MASK = (1u << SLOT_BITS) - 1;

    // Returns 0 when every slot is taken (a million live textures is a leak, not a scene).
    TextureId Add(T value) {
        uint32_t slot;
        if (!_free.empty()) {
            slot = _free.back();
            _free.pop_back();
        } else {
            if (_slots.size() >= SLOT_MASK) return 0;
            _slots.push_back({});
            slot = uint32_t(_slots.size() - 1);
        }
        Slot& s = _slots[slot];
        s.value = std::move(value);
        s.live = true;
        ++_count;
        return Id(slot, s.generation);
    }

    T* Find(TextureId id) {
        const uint32_t slot = (id & SLOT_MASK) - 1;
        if (id == 0 || slot >= _slots.size()) return nullptr;
        Slot& s = _slots[slot];
        return s.live && Id(slot, s.generation) == id ? &s.value : nullptr;
    }
    const T* Find(TextureId id) const { return const_cast<TextureTable*>(this)->Find(id); }

    // Hands the value back so the caller can release what it holds.
    bool Remove(TextureId id, T& removed) {
        T* value = Find(id);
        if (!value) return false;
        const uint32_t slot = (id & SLOT_MASK) - 1;
        removed = std::move(*value);
        *value = T{};
        Slot& s = _slots[slot];
        s.live = false;
        // Ids keep slot + 1 in the low bits, so none is 0 whatever the generation; it wraps after 4096 reuses.
        s.generation = (s.generation + 1) & ((1u << (32 - SLOT_BITS)) - 1);
        _free.push_back(slot);
        --_count;
        return true;
    }

    template <class F>
    void ForEach(F&& f) {
        for (auto& s : _slots)
            if (s.live) f(s.value);
    }
    void Clear() {
        _slots.clear();
        _free.clear();
        _count = 0;
    }
    int Count() const { return _count; }

private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool live = false;
    };
    static TextureId Id(uint32_t slot, uint32_t generation) { return (generation << SLOT_BITS) | (slot + 1); }

    std::vector<Slot> _slots;
    std::vector<uint32_t> _free;
    int _count = 0;
};

}  // namespace bs
