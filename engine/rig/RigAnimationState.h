#pragma once
#include <cmath>
#include <string>
#include <string_view>

#include "engine/rig/RigData.h"

namespace bs {

class RigPose;

// Track 0 of a rig: which animation plays, whether it loops, and how far it has run.
class RigAnimationState {
public:
    RigAnimationState() = default;
    explicit RigAnimationState(RigDataPtr data) : _data(std::move(data)) {}

    // A new rig clears the track.
    void SetData(RigDataPtr data);
    const RigDataPtr& Data() const { return _data; }

    // Starts the animation at `index` of the rig's list from time 0 (also when it already plays).
    // Throws std::out_of_range naming the rig and the index when there is no such animation.
    void SetAnimation(int index, bool loop);
    // By name; throws std::out_of_range when the rig has no animation of that name.
    void SetAnimation(std::string_view name, bool loop);
    // Nothing plays: the rig shows its setup pose.
    void ClearTrack();

    // Multiplies the time passed to Update; 0 freezes the pose.
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }

    // -1 and "" while nothing plays.
    int CurrentAnimationIndex() const { return _index; }
    const std::string& CurrentAnimationName() const;
    const RigAnimation* CurrentAnimation() const;
    bool Loop() const { return _loop; }
    // Seconds since the animation was set (scaled, not wrapped).
    float TrackTime() const { return _trackTime; }
    void SetTrackTime(float seconds) { _trackTime = seconds; }
    // A non-looping animation that has reached its end.
    bool IsComplete() const;

    // A time that would overflow (an absurd time scale) holds the pose where it is.
    void Update(float dt) {
        float t = _trackTime + dt * _timeScale;
        if (std::isfinite(t)) _trackTime = t;
    }
    // Samples the current animation into `pose` (the setup pose when nothing plays).
    void Apply(RigPose& pose) const;

private:
    RigDataPtr _data;
    int _index = -1;
    bool _loop = true;
    float _trackTime = 0;
    float _timeScale = 1;
};

}  // namespace bs
