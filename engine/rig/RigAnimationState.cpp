/*
 * Keeps one animation index with its elapsed time and turns them into a pose on request. An index
 * of -1 means nothing plays; CurrentAnimationName, IsComplete and Apply test for it through
 * CurrentAnimation. New rig data resets the index, since it refers to the old rig's list.
 */
#include "engine/rig/RigAnimationState.h"

#include <stdexcept>

#include "engine/rig/RigPose.h"

namespace bs {

namespace {
// Lets CurrentAnimationName return a reference that outlives the call when nothing plays.
const std::string NONE;

std::string RigName(const RigDataPtr& data) { return data ? "'" + data->Name() + "'" : "(no rig data)"; }
}  // namespace

void RigAnimationState::SetData(RigDataPtr data) {
    _data = std::move(data);
    ClearTrack();
}

void RigAnimationState::SetAnimation(int index, bool loop) {
    int count = _data ? _data->AnimationCount() : 0;
    if (index < 0 || index >= count)
        throw std::out_of_range("rig " + RigName(_data) + ": no animation at index " + std::to_string(index) + " (it has " +
                                std::to_string(count) + ")");
    // Reached only after the range check, so a throw leaves the current track untouched.
    _index = index;
    _loop = loop;
    _trackTime = 0;
}

void RigAnimationState::SetAnimation(std::string_view name, bool loop) {
    int index = _data ? _data->FindAnimation(name) : -1;
    if (index < 0) throw std::out_of_range("rig " + RigName(_data) + ": no animation named '" + std::string(name) + "'");
    SetAnimation(index, loop);
}

void RigAnimationState::ClearTrack() {
    _index = -1;
    _trackTime = 0;
}

const RigAnimation* RigAnimationState::CurrentAnimation() const {
    return _data && _index >= 0 ? &_data->Animations()[size_t(_index)] : nullptr;
}

const std::string& RigAnimationState::CurrentAnimationName() const {
    const RigAnimation* a = CurrentAnimation();
    return a ? a->name : NONE;
}

bool RigAnimationState::IsComplete() const {
    const RigAnimation* a = CurrentAnimation();
    // With a duration of 0, a non-looping animation is complete as soon as it is set.
    return a && !_loop && _trackTime >= a->duration;
}

void RigAnimationState::Apply(RigPose& pose) const {
    if (const RigAnimation* a = CurrentAnimation()) {
        pose.Sample(*a, _trackTime, _loop);
    } else {
        pose.SetToSetupPose();
        pose.UpdateWorld();
    }
}

}  // namespace bs
