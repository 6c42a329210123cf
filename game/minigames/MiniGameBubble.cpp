/*
 * Moves, sounds and pops a single bubble. Init supplies the clips and picture, Start sets size,
 * speed and heading, and each physics step then slows the bubble and writes its velocity to the
 * body. Taps and collisions both feed one hit counter, and the hit that reaches the limit starts
 * the shrink that ends in destruction. Once that shrink begins, _isLastBreath turns further taps
 * and collisions away.
 */
#include "game/minigames/MiniGameBubble.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Image.h"
#include "game/minigames/OneShotSounds.h"
#include "game/minigames/SecondMiniGame.h"

namespace bs {

namespace {

constexpr float DIRECTION_EPSILON = 0.00001f;
constexpr Vector2 DEFAULT_PANEL_SIZE{1.05f, 1.25f};

// A float from lo to hi, both ends included.
float RangeInclusive(float lo, float hi) {
    // The top 24 bits give 0 to 16777215, whole numbers a float holds exactly. Dividing by
    // 16777215 makes 0 map to lo and the largest draw to hi.
    constexpr uint64_t STEPS = (1ull << 24) - 1;
    return lo + (hi - lo) * float(Random::Global().Next() >> 40) / float(STEPS);
}

Vector2 NormalisedOrZero(Vector2 v) {
    float length = v.Length();
    return length > DIRECTION_EPSILON ? v / length : Vector2{};
}

// Draws from the square and rejects its corners, which keeps the points even over the disc: (0.9,
// 0.9) has squared length 1.62 and is drawn again.
Vector2 RandomInsideUnitCircle() {
    for (;;) {
        Vector2 p{RangeInclusive(-1, 1), RangeInclusive(-1, 1)};
        if (p.SqrLength() <= 1) return p;
    }
}

}  // namespace

std::shared_ptr<const Sprite> SpritesSet::GetRandomSprite() const {
    if (Sprites.empty()) return nullptr;
    return Sprites[size_t(Random::Global().Range(0, int(Sprites.size())))];
}

// Must run before Start, whose first sound is picked from the clips copied here. The character
// type's number is the index into _spritesSets, so the sets must follow the enum's order; a number
// out of range falls back to a random set.
void MiniGameBubble::Init(const std::vector<ClipPtr>& audioClips, CharacterType characterType) {
    _sfxs = audioClips;
    int index = int(characterType);
    const int sets = int(_spritesSets.size());
    if (index < 0 || index >= sets) index = Random::Global().Range(0, sets);
    _image = GetComponent<Image>();
    // Without any set the template's own picture stays.
    if (index < sets)
        if (auto sprite = _spritesSets[size_t(index)].GetRandomSprite()) _image->sprite = std::move(sprite);
}

void MiniGameBubble::Start() {
    _miniGame = dynamic_cast<SecondMiniGame*>(MiniGameBase::Of(GetNode()));
    _rb = GetComponent<Rigidbody2D>();
    const float r = RangeInclusive(0.9f, 1.3f);
    const Vector2 size = _miniGame ? _miniGame->TargetMiniGameSize() : DEFAULT_PANEL_SIZE;
    // Counters the stretch of the open panel above it: for a panel of 1.05 by 1.25 and r = 1 the
    // scale is 0.95 by 0.75, so the product is close to 1 on both axes. Either panel size reaching
    // 2 would bring the scale to zero or below.
    GetNode()->SetLocalScale({(2 - size.x) * r, (2 - size.y) * r, 0});
    _initialScale = {(2 - size.x) * r, (2 - size.y) * r};
    _vel = _initialSpeed;
    _dir = NormalisedOrZero(RandomInsideUnitCircle());
    PlaySFX();
}

void MiniGameBubble::FixedUpdate() {
    // Exponential decay: from 7 the speed falls to 0.4 in about 3.4 seconds (ln 17.5 / 0.85), then
    // snaps to zero.
    _vel *= 1 - DRAG * Time::FixedDeltaTime();
    if (_vel < STOP_SPEED) _vel = 0;
    if (Rigidbody2D* rb = _rb.Get()) {
        rb->SetVelocity(_dir * _vel);
        rb->SetAngularVelocity(rb->AngularVelocity() * SPIN_DAMPING);
    }
}

bool MiniGameBubble::IsTweenActive() const { return _tween.IsActive() && !_tween.IsComplete(); }

void MiniGameBubble::OnTap() {
    if (_isLastBreath) return;
    CloserToDeath();
    _tween =
        Tweens::PunchLocalScale(GetNode(), {_initialScale.x * 1.01f, _initialScale.y * 1.01f, 0}, PUNCH_DURATION, 0, 1);
    PlaySFX();
}

// Hits one and two only count. The third kills a running punch, since both tweens write the scale,
// and destroys the node once the pop has ended.
void MiniGameBubble::CloserToDeath() {
    if (++_tapCounter < HITS_TO_POP) return;
    if (_tween.IsActive()) _tween.Kill(false);
    Ref<Node> self(GetNode());
    _tween = Tweens::LocalScale(GetNode(), {0, 0, 0}, POP_DURATION).SetEase(Ease::OutBack).OnComplete([self] {
        if (Node* n = self.Get()) Object::Destroy(n);
    });
    _isLastBreath = true;
}

void MiniGameBubble::PlaySFX() {
    // A bubble without clips (an instrument without notes) stays silent.
    if (_sfxs.empty()) return;
    OneShotSounds::Play(_sfxs[size_t(Random::Global().Range(0, int(_sfxs.size())))]);
}

void MiniGameBubble::Bounced() {
    _lastCollisionTime = float(Time::TimeSinceStart());
    // Replaces the speed and does not add to it: with a start speed of 7 the bubble leaves at
    // 1.75, whether it was faster or standing still.
    _vel = _initialSpeed * BOUNCE_SPEED;
}

void MiniGameBubble::OnCollisionEnter2D(const Collision2D& collision) {
    if (_isLastBreath) return;
    // A contact within the cooldown is dropped whole, with no hit, sound or change of direction,
    // so a rapid run of contacts cannot use up all the hits at once.
    if (float(Time::TimeSinceStart()) - _lastCollisionTime < COLLISION_COOLDOWN) return;
    // Bubbles know each other by node name, so the template's name must contain "Bubble". Such a
    // contact always costs a hit, while any other costs one in about half the cases (5 to 9 out of
    // 0 to 9).
    const bool otherBubble = collision.node && collision.node->Name().find("Bubble") != std::string::npos;
    if (otherBubble) {
        CloserToDeath();
        Bounced();
        if (Random::Global().Range(0, 10) > 4) PlaySFX();
    } else {
        if (Random::Global().Range(0, 10) > 4) CloserToDeath();
        Bounced();
        PlaySFX();
    }
    // A pop started by this very hit counts as an active tween, so no punch is laid over it.
    if (!IsTweenActive()) {
        const float q = RangeInclusive(1.01f, 1.03f);
        _tween =
            Tweens::PunchLocalScale(GetNode(), {_initialScale.x * q, _initialScale.y * q, 0}, PUNCH_DURATION, 0, 1);
    }
    const Vector2 n = NormalisedOrZero(collision.normal);
    // Mirrors the heading about the surface: (0.6, -0.8) against normal (0, 1) becomes (0.6, 0.8).
    // The normal's sign does not matter, and a zero normal leaves the heading as it was.
    _dir = NormalisedOrZero(_dir - n * (2 * Vector2::Dot(_dir, n)));
}

void MiniGameBubble::OnDestroy() {
    if (_tween.IsActive()) _tween.Kill(false);
}

void MiniGameBubble::Describe(ComponentTypeBuilder<MiniGameBubble>& t) {
    t.Field("_initialSpeed", &MiniGameBubble::_initialSpeed)
        .Field("_spritesSets", &MiniGameBubble::_spritesSets)
        .State("_noteIndex", &MiniGameBubble::_noteIndex)
        .State("_initialScale", &MiniGameBubble::_initialScale)
        .State("_dir", &MiniGameBubble::_dir)
        .State("_lastCollisionTime", &MiniGameBubble::_lastCollisionTime)
        .State("_vel", &MiniGameBubble::_vel)
        .State("_tapCounter", &MiniGameBubble::_tapCounter)
        .State("_isLastBreath", &MiniGameBubble::_isLastBreath);
}

}  // namespace bs
