#pragma once
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/rig/RigData.h"
#include "engine/rig/RigTransform.h"
#include "engine/ui/Affine2D.h"

namespace bs {

// A bone's local values in one pose.
struct RigBonePose {
    Vector2 position{};
    float rotation = 0;  // degrees
    Vector2 scale{1, 1};
};

// The bones of one rig at one moment: local values and world transforms (rig space). Arrays are
// sized once for the rig, so sampling and world updates never allocate.
class RigPose {
public:
    RigPose() = default;
    explicit RigPose(RigDataPtr data) { SetData(std::move(data)); }

    void SetData(RigDataPtr data);
    const RigDataPtr& Data() const { return _data; }

    // Every bone back to its setup values.
    void SetToSetupPose();
    // Setup pose with `animation` applied at `time` seconds: wrapped when looping, else clamped to
    // 0..duration. Updates the world transforms.
    void Sample(const RigAnimation& animation, float time, bool loop);
    // Recomputes world transforms from the local values, parents first.
    void UpdateWorld();

    size_t BoneCount() const { return _local.size(); }
    const RigBonePose& Local(size_t bone) const { return _local[bone]; }
    RigBonePose& Local(size_t bone) { return _local[bone]; }
    const Affine2D& World(size_t bone) const { return _world[bone]; }

    // The animation-local time that `time` maps to.
    static float AnimationTime(const RigAnimation& animation, float time, bool loop);
    // A timeline's value at an animation-local time.
    static Vector2 Evaluate(const RigTimeline& timeline, float time);

private:
    RigDataPtr _data;
    std::vector<RigBonePose> _local;
    std::vector<Affine2D> _world;
};

}  // namespace bs
