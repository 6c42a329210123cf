#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

namespace bs::test {

// An engine per test plus a float that tweens can write, counting the writes.
class TweenFixture : public EngineFixture {
protected:
    float value = 0;
    int writes = 0;
    int completes = 0;
    int steps = 0;

    // A tween of `value` with no target object.
    TweenHandle TweenValue(float to, float duration) {
        return Tweens::To(
            nullptr, [this] { return value; },
            [this](float v) {
                value = v;
                ++writes;
            },
            to, duration);
    }
    // The same, counting OnComplete and OnStepComplete calls.
    TweenHandle CountedTween(float to, float duration) {
        TweenHandle h = TweenValue(to, duration);
        h.OnComplete([this] { ++completes; }).OnStepComplete([this] { ++steps; });
        return h;
    }
};

}  // namespace bs::test
