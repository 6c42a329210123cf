/*
 * Moves a clock forward each frame, poses nodes from curves at that time and calls component
 * methods by name as their times go by. Play rewinds the clock, writes the first pose and fires
 * the events at zero; Update carries on from there. Each step hands its end time to the next as an
 * exclusive start, so within one pass an event is not fired twice.
 */
#include "engine/anim/NodeAnimation.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace bs {

void NodeAnimation::Start() {
    if (playOnStart) Play();
}

void NodeAnimation::Play() {
    _playing = true;
    _time = 0;
    Apply(0);
    // The -1 lets events at time 0 through, since FireEvents leaves out its lower bound.
    FireEvents(-1, 0);
}

void NodeAnimation::Update() {
    if (!_playing) return;
    float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    float from = _time;
    _time += dt;
    if (_time >= duration) {
        // The duration test keeps fmod from a zero divisor: a clip of zero length ends on its
        // first Update even with loop set.
        if (loop && duration > 0) {
            // A wrap takes two intervals. With duration 1, a step of 0.1 from 0.95 fires (0.95,
            // 1], wraps to 0.05, then fires (-1, 0.05], so events at 0 come round again.
            FireEvents(from, duration);
            _time = std::fmod(_time, duration);
            FireEvents(-1, _time);
        } else {
            _time = duration;
            // Cleared before the events fire, so a handler that calls Play leaves the clip
            // running.
            _playing = false;
            Apply(_time);
            FireEvents(from, _time);
            return;
        }
    } else {
        FireEvents(from, _time);
    }
    Apply(_time);
}

void NodeAnimation::Apply(float t) {
    for (const AnimationTrack& track : tracks) {
        Node* n = track.target ? track.target.Get() : GetNode();
        if (!n) continue;
        float v = track.curve.Evaluate(t);
        const std::string& p = track.property;
        if (p == "anchoredPosition.x") {
            // The other axis is read back from the node, so separate x and y tracks add up to one
            // position.
            n->SetAnchoredPosition({v, n->AnchoredPosition().y});
        } else if (p == "anchoredPosition.y") {
            n->SetAnchoredPosition({n->AnchoredPosition().x, v});
        } else if (p == "localPosition.z") {
            Vector3 lp = n->LocalPosition();
            n->SetLocalPosition({lp.x, lp.y, v});
        } else if (p == "localScale") {
            n->SetLocalScale({v, v, v});
        } else if (p == "localScale.x") {
            Vector3 s = n->LocalScale();
            n->SetLocalScale({v, s.y, s.z});
        } else if (p == "localScale.y") {
            Vector3 s = n->LocalScale();
            n->SetLocalScale({s.x, v, s.z});
        } else if (p == "localRotation.z") {
            Vector3 e = n->LocalEulerAngles();
            n->SetLocalEulerAngles({e.x, e.y, v});
        }
    }
}

// Events with from < time <= to, in list order.
void NodeAnimation::FireEvents(float from, float to) {
    for (const AnimationEventEntry& e : events) {
        if (!(e.time > from && e.time <= to)) continue;
        Component* target = e.target.Get();
        if (!target) continue;
        const ComponentType* type = ComponentRegistry::Find(*target);
        if (!type || !type->CallMethod(*target, e.method))
            Log::Error("animation event method '" + e.method + "' not found", this);
    }
}

void NodeAnimation::Describe(ComponentTypeBuilder<NodeAnimation>& t) {
    t.Field("tracks", &NodeAnimation::tracks)
        .Field("events", &NodeAnimation::events)
        .Field("duration", &NodeAnimation::duration)
        .Field("playOnStart", &NodeAnimation::playOnStart)
        .Field("loop", &NodeAnimation::loop)
        .Field("useUnscaledTime", &NodeAnimation::useUnscaledTime)
        .State("_playing", &NodeAnimation::_playing)
        .State("_time", &NodeAnimation::_time);
}

void RegisterAnimComponents() {
    ComponentRegistry::Register<NodeAnimation>("NodeAnimation", [](auto& t) { NodeAnimation::Describe(t); });
}

}  // namespace bs
