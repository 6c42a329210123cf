#include "game/minigames/MiniGameNote.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "game/minigames/FirstMiniGame.h"

namespace bs {

void MiniGameNote::Awake() {
    _image = GetComponent<Image>();
    if (Image* image = _image.Get()) {
        image->SetColor({1, 1, 1, IDLE_ALPHA});
        // A template without pictures keeps its own.
        if (!_sprites.empty()) image->sprite = _sprites[size_t(Random::Global().Range(0, int(_sprites.size())))];
    }
    _audioSource = GetComponent<AudioSource>();
    _rect = GetNode();
    _miniGameInstance = dynamic_cast<FirstMiniGame*>(MiniGameBase::Of(GetNode()));
}

void MiniGameNote::OnDestroy() {
    if (_punchScaleTween.IsActive()) _punchScaleTween.Kill(false);
}

// Uses the game without a check, so call it only after Update's null test.
float MiniGameNote::primaryYOffset() const { return _miniGameInstance->GetNode()->Position().y + PLAY_LINE_ABOVE_GAME; }

void MiniGameNote::Update() {
    FirstMiniGame* game = _miniGameInstance.Get();
    if (!game || !game->IsActive) return;
    // The node's world y through its parent's matrix (shared by every note, made once a frame), so
    // a scrolling frame does not build 300 world matrices nobody draws yet.
    Node* parent = _rect->Parent();
    const float y = parent ? parent->TransformPoint(_rect->LocalPosition()).y : _rect->Position().y;
    const float line = primaryYOffset();
    if (y < line + PAUSE_MARGIN) {
        if (Image* image = _image.Get()) image->SetColor({1, 1, 1, 1});
        if (!_isPaused) {
            _isPaused = true;
            game->SetMoving(false);
        }
    }
    if (!_isPlayed && y < line) {
        // A note without a clip (data with fewer clips than notes) stays silent; the game warned once.
        AudioSource* audio = _audioSource.Get();
        if (audio && audio->Clip()) audio->Play();
        _isPlayed = true;
    }
    if (_isPaused && Input::GetMouseButtonUp(0) && !_hasPunched) {
        _hasPunched = true;
        _punchScaleTween = Tweens::PunchLocalScale(_rect, _rect->LocalScale() * PUNCH, PUNCH_DURATION, 1, 1);
        game->SetMoving(true);
    }
    if (y < FALL_Y) {
        if (IsLast) game->DeactivateMiniGame();
        if (!_destroyRequested) {
            _destroyRequested = true;
            AudioSource* audio = _audioSource.Get();
            float length = audio && audio->Clip() ? float(audio->Clip()->Length()) : 0.0f;
            Invoke("DestroyNote", length, [this] { DestroyNote(); });
        }
    }
}

void MiniGameNote::DestroyNote() { Object::Destroy(GetNode()); }

void MiniGameNote::Describe(ComponentTypeBuilder<MiniGameNote>& t) {
    t.Field("_sprites", &MiniGameNote::_sprites)
        .State("NoteInfo", &MiniGameNote::NoteInfo)
        .State("IsLast", &MiniGameNote::IsLast)
        .State("_isPaused", &MiniGameNote::_isPaused)
        .State("_isPlayed", &MiniGameNote::_isPlayed);
}

}  // namespace bs
