#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/physics/CollisionHandlers.h"
#include "engine/tween/Tween.h"
#include "game/minigames/SpritesSet.h"
#include "game/stage/CharacterType.h"

namespace bs {

class Image;
class Rigidbody2D;
class SecondMiniGame;

// One bubble of the bubbles game. Its own motion rule decides where it goes: along _dir, losing
// speed until it stops dead; each counted collision sends it off again at a quarter of its start
// speed along the reflected direction. Three counted hits (taps or collisions) pop it.
class MiniGameBubble : public Component, public ICollisionEnter2DHandler {
public:
    static constexpr float DRAG = 0.85f;               // speed lost per second, as a fraction
    static constexpr float STOP_SPEED = 0.4f;          // below this the bubble stops dead
    static constexpr float SPIN_DAMPING = 0.95f;       // per physics step
    static constexpr float COLLISION_COOLDOWN = 0.4f;  // seconds of game time
    static constexpr float BOUNCE_SPEED = 0.25f;       // of _initialSpeed
    static constexpr int HITS_TO_POP = 3;
    static constexpr float POP_DURATION = 0.25f;
    static constexpr float PUNCH_DURATION = 0.2f;

    // --- fields, in declared order ---
    void Init(const std::vector<ClipPtr>& audioClips, CharacterType characterType);
    void OnTap();

    int TapCounter() const { return _tapCounter; }
    bool IsLastBreath() const { return _isLastBreath; }
    float Speed() const { return _vel; }
    Vector2 Direction() const { return _dir; }
    void SetDirection(Vector2 dir) { _dir = dir; }
    Vector2 InitialScale() const { return _initialScale; }
    float InitialSpeed() const { return _initialSpeed; }
    const TweenHandle& CurrentTween() const { return _tween; }
    const std::vector<ClipPtr>& Sfxs() const { return _sfxs; }

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Collision2D& collision) override;
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<MiniGameBubble>& t);

private:
    bool IsTweenActive() const;
    void CloserToDeath();
    void PlaySFX();
    void Bounced();

    float _initialSpeed = 7;
    std::vector<SpritesSet> _spritesSets;
    std::vector<ClipPtr> _sfxs;
    Ref<SecondMiniGame> _miniGame;
    int _noteIndex = 0;
    Ref<Image> _image;
    Vector2 _initialScale{};
    Vector2 _dir{};
    Ref<Rigidbody2D> _rb;
    float _lastCollisionTime = 0;
    TweenHandle _tween;
    float _vel = 4;
    int _tapCounter = 0;
    bool _isLastBreath = false;
};

}  // namespace bs
