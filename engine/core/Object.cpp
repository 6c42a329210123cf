/*
 * Gives every object a fresh id and a table slot on construction and takes the slot back on
 * destruction. Handles hold a slot and a generation; the destructor raises the generation, so old
 * handles stop matching even once the slot is reused. Destroy and DestroyImmediate hand the object
 * to the current Engine instead of deleting it here.
 */
#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Engine.h"

namespace bs {
namespace {

using Entry = ObjectTable::Entry;

struct Table {
    std::vector<Entry> entries{Entry{}};  // slot 0 is never used: a default Ref points there
    std::vector<uint32_t> freeSlots;
    uint64_t nextId = 1;
    size_t live = 0;
};

Table& GetTable() {
    static Table table;
    return table;
}

}  // namespace

Object::Object() { Register(); }
Object::Object(std::string name) : _name(std::move(name)) { Register(); }
Object::Object(const Object& other) : _name(other._name) { Register(); }

void Object::Register() {
    Table& t = GetTable();
    _id = t.nextId++;
    if (!t.freeSlots.empty()) {
        _slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        _slot = uint32_t(t.entries.size());
        // Growing may move the storage, so the pointer and count that the inline IsAlive reads are
        // refreshed here; reusing a slot changes neither.
        t.entries.push_back(Entry{});
        ObjectTable::s_entries = t.entries.data();
        ObjectTable::s_count = uint32_t(t.entries.size());
    }
    Entry& e = t.entries[_slot];
    e.object = this;
    _generation = e.generation;
    ++t.live;
}

Object::~Object() {
    Table& t = GetTable();
    Entry& e = t.entries[_slot];
    e.object = nullptr;
    // With slot 5 at generation 1, this makes it 2: a Ref holding (5, 1) reads empty, and the next
    // object in slot 5 takes 2.
    ++e.generation;
    t.freeSlots.push_back(_slot);
    --t.live;
}

Object* ObjectTable::Lookup(uint32_t slot, uint32_t generation) {
    Table& t = GetTable();
    if (slot == 0 || slot >= t.entries.size()) return nullptr;
    const Entry& e = t.entries[slot];
    return e.generation == generation ? e.object : nullptr;
}

size_t ObjectTable::LiveCount() { return GetTable().live; }

void Object::Destroy(Object* object) {
    if (!object || object->_destroyPending) return;
    object->_destroyPending = true;
    Engine::Current().QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    Engine::Current().DestroyNow(object);
}

}  // namespace bs
