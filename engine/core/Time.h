#pragma once
#include <cstdint>

namespace bs {

// Frame timing. Scaled values follow TimeScale(); unscaled ones follow the real frame duration.
class Time {
public:
    static constexpr float DEFAULT_FIXED_DELTA = 0.02f;

    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double TimeSinceStart();          // scaled
    static double UnscaledTimeSinceStart();  // real
    static double TimeSinceLevelLoad();      // scaled, since the active scene was loaded
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static uint64_t FrameCount();
    static bool InFixedStep();
};

// The values behind Time, owned by the engine.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double levelLoadTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = Time::DEFAULT_FIXED_DELTA;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace bs
