#pragma once
#include <cmath>
#include <limits>

namespace bs::ScrollMath {

// Moves current towards target like a critically damped spring that takes about smoothTime to
// arrive; velocity is carried between calls. Never overshoots the target.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::fmin(std::fmax(change, -maxChange), maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    if ((goal - current > 0.0f) == (output > goal)) {
        output = goal;
        velocity = deltaTime > 0 ? (output - goal) / deltaTime : 0;
    }
    return output;
}

// How far content dragged overStretching past its edge actually moves: less and less the further
// it goes, never more than the view's size.
inline float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float k = 1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f);
    return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace bs::ScrollMath
