#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace bs {

// One animated property of a node over the clip's time.
struct AnimationTrack {
    Ref<Node> target;  // empty: the animation's own node
    // "anchoredPosition.x", "anchoredPosition.y", "localPosition.z", "localScale" (all axes),
    // "localScale.x", "localScale.y", "localRotation.z" (degrees)
    std::string property;
    AnimationCurve curve;

    template <class B>
    static void Describe(B& t) {
        t.Field("target", &AnimationTrack::target)
            .Field("property", &AnimationTrack::property)
            .Field("curve", &AnimationTrack::curve);
    }
};

// A method called when the clip passes a time (an animation event).
struct AnimationEventEntry {
    float time = 0;
    Ref<Component> target;
    std::string method;

    template <class B>
    static void Describe(B& t) {
        t.Field("time", &AnimationEventEntry::time)
            .Field("target", &AnimationEventEntry::target)
            .Field("method", &AnimationEventEntry::method);
    }
};

// A small authored animation clip: curves on node properties plus events, played once (or looped)
// from the start of the scene. Used for entrances such as the carousel's appear animation.
class NodeAnimation : public Component {
public:
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEventEntry> events;
    float duration = 1;
    bool playOnStart = true;
    bool loop = false;
    bool useUnscaledTime = false;

    void Play();
    void Stop() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    float Time() const { return _time; }

    void Start() override;
    void Update() override;
    static void Describe(ComponentTypeBuilder<NodeAnimation>& t);

private:
    void Apply(float t);
    void FireEvents(float from, float to);

    bool _playing = false;
    float _time = 0;
};

void RegisterAnimComponents();

}  // namespace bs
