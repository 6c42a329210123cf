/*
 * Turns a rig's bones and an animation time into world transforms. Sampling starts again from the
 * setup pose, folds each timeline's value into its bone's local values, then composes those values
 * down the hierarchy. Local values edited from outside reach the world transforms only through
 * UpdateWorld, and the next Sample discards them.
 */
#include "engine/rig/RigPose.h"

#include <algorithm>
#include <cmath>

namespace bs {

void RigPose::SetData(RigDataPtr data) {
    _data = std::move(data);
    // A null rig empties both arrays, and the two calls below then return at once.
    size_t n = _data ? _data->Bones().size() : 0;
    _local.assign(n, {});
    _world.assign(n, {});
    SetToSetupPose();
    UpdateWorld();
}

void RigPose::SetToSetupPose() {
    if (!_data) return;
    const auto& bones = _data->Bones();
    for (size_t i = 0; i < bones.size(); ++i) _local[i] = {bones[i].position, bones[i].rotation, bones[i].scale};
}

float RigPose::AnimationTime(const RigAnimation& animation, float time, bool loop) {
    float d = animation.duration;
    // Negated so that a NaN duration is rejected along with zero and negative ones.
    if (!(d > 0) || !std::isfinite(time)) return 0;
    if (!loop) return std::clamp(time, 0.0f, d);
    // fmod keeps the sign of `time`: with a duration of 2, 4.5 gives 0.5, while -0.5 stays -0.5
    // and is shifted to 1.5 below.
    float t = std::fmod(time, d);
    return t < 0 ? t + d : t;
}

Vector2 RigPose::Evaluate(const RigTimeline& timeline, float time) {
    // Needs at least one key, sorted by time: front() and the binary search depend on it.
    const auto& keys = timeline.keys;
    // Written so that a NaN time lands on the first key instead of past the end of the list.
    if (!(time > keys.front().time)) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it starts the segment.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const RigKey& k) { return t < k.time; });
    // The early returns leave `time` between the first and last keys, so `next` has a key before
    // it and is not the end.
    const RigKey& from = *(next - 1);
    const RigKey& to = *next;
    if (from.curve == RigCurve::Stepped) return from.value;
    float span = to.time - from.time;
    float u = span > 0 ? (time - from.time) / span : 1;
    // Eases in and out: u = 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 stay put.
    if (from.curve == RigCurve::Smooth) u = u * u * (3 - 2 * u);
    return Vector2::Lerp(from.value, to.value, u);
}

void RigPose::Sample(const RigAnimation& animation, float time, bool loop) {
    SetToSetupPose();
    if (_data) {
        float t = AnimationTime(animation, time, loop);
        for (const RigTimeline& timeline : animation.timelines) {
            // The cast turns a negative index into a huge one, so this one test rejects both ends.
            if (size_t(timeline.bone) >= _local.size()) continue;  // an animation of another rig
            RigBonePose& bone = _local[size_t(timeline.bone)];
            Vector2 v = Evaluate(timeline, t);
            switch (timeline.property) {
                case RigProperty::Rotate:
                    // Keys are relative to the setup pose: a setup rotation of 30 with a key of 15
                    // gives 45. Scale multiplies instead, so a key of 1 leaves it unchanged.
                    bone.rotation += v.x;
                    break;
                case RigProperty::Translate:
                    bone.position += v;
                    break;
                case RigProperty::Scale:
                    bone.scale = Vector2::Scale(bone.scale, v);
                    break;
            }
        }
    }
    UpdateWorld();
}

void RigPose::UpdateWorld() {
    if (!_data) return;
    const auto& bones = _data->Bones();
    for (size_t i = 0; i < bones.size(); ++i) {
        const RigBonePose& p = _local[i];
        Affine2D local = BoneTransform(p.position, p.rotation, p.scale);
        int parent = bones[i].parent;
        // Needs each parent stored before its children; otherwise this would read the parent's
        // transform from the previous update.
        _world[i] = parent < 0 ? local : Compose(_world[size_t(parent)], local);
    }
}

}  // namespace bs
