#pragma once
#include <cstdint>
#include <functional>
#include <variant>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace bs {

// What a tween writes each frame.
enum class TweenProperty : uint8_t {
    None,  // a delayed call: callbacks only
    Position,
    LocalPosition,
    AnchoredPosition,
    AnchoredPosition3D,
    AnchoredPositionX,
    AnchoredPositionY,
    LocalScale,
    Rotation,       // Euler degrees, world
    LocalRotation,  // Euler degrees, local
    Custom,         // through the setter
};

enum class TweenState : uint8_t { Alive, Completed, Killed };

// Up to four components: wide enough for every value type a tween animates.
struct TweenValue {
    float x = 0, y = 0, z = 0, w = 0;
};

using TweenSetter = std::variant<std::monostate, std::function<void(float)>, std::function<void(Vector2)>,
                                 std::function<void(Vector3)>, std::function<void(Color)>>;

// One pooled tween. A slot is reused by a later tween once this one has finished and the frame's
// update is over; its generation then changes so that old handles read inactive.
struct TweenSlot {
    static constexpr uint32_t NO_SLOT = UINT32_MAX;

    uint32_t generation = 0;
    TweenState state = TweenState::Killed;
    bool free = true;
    TweenProperty property = TweenProperty::None;
    bool punch = false;  // `to` holds the punch vector, the value swings around `from`
    bool paused = false;
    bool unscaled = false;
    bool hasTarget = false;
    Ease ease = DEFAULT_EASE;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // negative: forever
    int completedLoops = 0;
    int vibrato = 0;
    float elasticity = 0;
    float duration = 0;
    double delay = 0;  // still to wait
    double time = 0;   // into the current loop
    TweenValue from, to;
    Quaternion fromRotation;  // rotation tweens land on the exact start rotation, not an Euler round trip
    Ref<Object> target;
    const Object* targetKey = nullptr;
    Ref<Object> id;
    const Object* idKey = nullptr;
    TweenSetter setter;
    std::function<void()> onComplete;
    std::function<void()> onStepComplete;
    uint32_t nextFree = NO_SLOT;
};

}  // namespace bs
