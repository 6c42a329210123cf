#include "engine/rig/RigReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bs {

namespace {

// The largest magnitude per axis a timeline's keys take; the sampled value eases between them.
Vector2 LargestKey(const RigTimeline& timeline) {
    Vector2 m{};
    for (const RigKey& k : timeline.keys)
        m = {std::max(m.x, std::fabs(k.value.x)), std::max(m.y, std::fabs(k.value.y))};
    return m;
}

}  // namespace

RigReach FindRigReach(const RigData& data, const RigAnimation* animation) {
    const auto& bones = data.Bones();
    // What the animation can do to each bone at most: multiply its scale, add to its offset.
    std::vector<Vector2> scaleBy(bones.size(), Vector2{1, 1});
    std::vector<Vector2> moveBy(bones.size(), Vector2{});
    if (animation)
        for (const RigTimeline& t : animation->timelines) {
            if (size_t(t.bone) >= bones.size()) continue;
            if (t.property == RigProperty::Scale) scaleBy[size_t(t.bone)] = LargestKey(t);
            if (t.property == RigProperty::Translate) moveBy[size_t(t.bone)] = LargestKey(t);
        }
    // The farthest a vertex of each bone's slots sits from the bone, in its own space.
    std::vector<double> extent(bones.size(), 1.0);
    for (const RigSlot& slot : data.Slots())
        for (Vector2 v : slot.shape.vertices)
            extent[size_t(slot.bone)] = std::max(extent[size_t(slot.bone)], std::hypot(double(v.x), double(v.y)));

    // A bone's world transform maps a unit at most `stretch[i]` long and puts its origin at most
    // `origin[i]` from the rig's: rotation keeps lengths, scale multiplies them, offsets add up.
    // Parents come first, and the walk stops at the first bone too far, so no bound overflows.
    std::vector<double> stretch(bones.size()), origin(bones.size());
    RigReach result;
    for (size_t i = 0; i < bones.size(); ++i) {
        const RigBone& b = bones[i];
        double parentStretch = b.parent < 0 ? 1 : stretch[size_t(b.parent)];
        double parentOrigin = b.parent < 0 ? 0 : origin[size_t(b.parent)];
        double sx = std::fabs(double(b.scale.x)) * scaleBy[i].x, sy = std::fabs(double(b.scale.y)) * scaleBy[i].y;
        double tx = std::fabs(double(b.position.x)) + moveBy[i].x, ty = std::fabs(double(b.position.y)) + moveBy[i].y;
        stretch[i] = parentStretch * std::max(sx, sy);
        origin[i] = parentOrigin + parentStretch * std::hypot(tx, ty);
        double reach = origin[i] + stretch[i] * extent[i];
        result.reach = std::max(result.reach, reach);
        if (!(reach <= MAX_RIG_REACH)) {
            result.bone = int(i);
            result.reach = reach;
            return result;
        }
    }
    return result;
}

}  // namespace bs
