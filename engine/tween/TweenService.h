#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlot.h"

namespace bs {

// Owns and runs every tween of an engine. Tweens advance in FramePhase::Tweens in creation order;
// one made during that pass waits for the next frame. Slots are pooled: once the pool has grown to
// the peak number of tweens, a frame allocates nothing.
class TweenService final : public EngineService {
public:
    // The current engine's service, made on first use.
    static TweenService& Get();
    // The current engine's service, or nullptr when there is no engine or no tween was ever made.
    static TweenService* Find();

    void OnFramePhase(FramePhase phase) override;
    void OnObjectDestroyed(Object& object) override;

    // Advances every running tween by one frame (scaled and real seconds).
    void Advance(float scaledDelta, float unscaledDelta);

    // A fresh slot with default settings; the caller fills in the value and target.
    TweenSlot& Allocate(TweenHandle& handle);
    // The slot a handle names, or nullptr when that tween's slot has been reused (or never existed).
    TweenSlot* Lookup(const TweenHandle& handle);

    void Kill(TweenSlot& tween, bool complete);
    int KillAll(const Object* target, bool complete);
    int ActiveCount() const { return _alive; }
    size_t PoolSize() const { return _slots.size(); }

private:
    void Step(TweenSlot& tween, double delta);
    // Writes the value at `fraction` of loop `loop` (Yoyo loops with an odd index run backwards).
    bool Apply(TweenSlot& tween, float fraction, int loop);
    bool Write(TweenSlot& tween, const TweenValue& value, bool atStart);
    void Finish(TweenSlot& tween);
    void JumpToEnd(TweenSlot& tween);
    void Run(TweenSlot& tween, std::function<void()> TweenSlot::*callback);
    const Object* Context(const TweenSlot& tween) const;
    void Release();

    std::deque<TweenSlot> _slots;  // a deque keeps slots in place while callbacks add tweens
    std::vector<uint32_t> _order;  // live slots in creation order
    uint32_t _freeHead = TweenSlot::NO_SLOT;
    uint32_t _freeTail = TweenSlot::NO_SLOT;
    int _alive = 0;
    bool _advancing = false;
};

}  // namespace bs
