#pragma once
#include <vector>

namespace bs {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// Keyframed float function: cubic Hermite between keys, clamped to the end values outside them.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float Evaluate(float t) const;
    const std::vector<Keyframe>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    void AddKey(Keyframe k);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float v);

private:
    std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace bs
