#pragma once

namespace bs {

class Object;

// Points in the frame at which services run, in frame order.
enum class FramePhase {
    Input,       // after the pointer for this frame is set (UI event dispatch)
    Tweens,      // after Update and the due delayed calls / routines
    EndOfFrame,  // after deferred destroys (audio hand-over)
    Render,
};

// An engine-wide subsystem (events, tweens, physics, audio, rendering). One instance per engine.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void OnFramePhase(FramePhase) {}
    // Once per fixed step, after the components' FixedUpdate.
    virtual void FixedStep(float) {}
    // A node or component is going away (after its OnDestroy).
    virtual void OnObjectDestroyed(Object&) {}
};

}  // namespace bs
