#pragma once
#include <cstdint>
#include <string>

namespace bs {

// Base of every engine object: an id, a name and a slot in the live-object table that Ref<T> checks.
class Object {
public:
    Object();
    explicit Object(std::string name);
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint64_t InstanceId() const { return _id; }
    virtual const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }

    // Destroyed at the end of the frame (the object stays usable until then).
    static void Destroy(Object* object);
    // Destroyed now: OnDisable / OnDestroy run, references read empty at once.
    static void DestroyImmediate(Object* object);

    bool IsDestroyPending() const { return _destroyPending; }

    uint32_t Slot() const { return _slot; }
    uint32_t Generation() const { return _generation; }

protected:
    std::string _name;

private:
    friend class Engine;
    void Register();
    uint64_t _id = 0;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
    bool _destroyPending = false;
};

// The table of live objects: slot -> (object, generation). Main thread only.
class ObjectTable {
public:
    static Object* Lookup(uint32_t slot, uint32_t generation);
    // Whether the object that had this slot and generation is still alive. Inline: every Ref read
    // asks, many times per frame.
    static bool IsAlive(uint32_t slot, uint32_t generation) {
        return slot != 0 && slot < s_count && s_entries[slot].generation == generation;
    }
    static size_t LiveCount();

    // A slot's generation changes when its object goes, so a matching one means the same live object.
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

private:
    friend class Object;
    // The table's storage as the inline check sees it; Object keeps it current as the table grows.
    inline static const Entry* s_entries = nullptr;
    inline static uint32_t s_count = 0;
};

}  // namespace bs
