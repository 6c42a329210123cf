/*
 * Reads the current engine's TimeState anew on each call, so an engine must be current;
 * SetTimeScale alone writes to it.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace bs {

static TimeState& T() { return Engine::Current().GetTime(); }

// Code run inside a fixed step gets the step's length here instead of the frame's.
float Time::DeltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
double Time::TimeSinceStart() { return T().time; }
double Time::UnscaledTimeSinceStart() { return T().unscaledTime; }
double Time::TimeSinceLevelLoad() { return T().time - T().levelLoadTime; }
float Time::TimeScale() { return T().timeScale; }
// A scale of -1 is stored as 0.
void Time::SetTimeScale(float scale) { T().timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
uint64_t Time::FrameCount() { return T().frameCount; }
bool Time::InFixedStep() { return T().inFixedStep; }

}  // namespace bs
