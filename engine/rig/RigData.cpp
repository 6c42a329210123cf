/*
 * Finds bones, slots and animations by name with a linear scan; the first match in stored order
 * wins.
 */
#include "engine/rig/RigData.h"

namespace bs {

namespace {
template <class T>
int FindByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return int(i);
    return -1;
}
}  // namespace

int RigData::FindBone(std::string_view name) const { return FindByName(_bones, name); }
int RigData::FindSlot(std::string_view name) const { return FindByName(_slots, name); }
int RigData::FindAnimation(std::string_view name) const { return FindByName(_animations, name); }

}  // namespace bs
