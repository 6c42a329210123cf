#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/minigames/NoteInfo.h"

namespace bs {

class AudioSource;
class FirstMiniGame;
class Image;
class Sprite;

// One note of the notes game. It stops the scrolling when it comes within PAUSE_MARGIN above the
// play line, answers the next release with a punch that restarts the scrolling, sounds as it crosses
// the line and goes once it has fallen below FALL_Y (closing the game if it is the last).
class MiniGameNote : public Component {
public:
    static constexpr float PLAY_LINE_ABOVE_GAME = 1.3f;  // world units above the game's node
    static constexpr float PAUSE_MARGIN = 0.2f;          // world units above the play line
    static constexpr float FALL_Y = -3;                  // world y below which a note is done
    static constexpr float IDLE_ALPHA = 0.5f;
    static constexpr float PUNCH = 1.05f;
    static constexpr float PUNCH_DURATION = 0.1f;

    // --- fields, in declared order ---
    bs::NoteInfo NoteInfo;
    bool IsLast = false;

    bool IsPaused() const { return _isPaused; }
    bool IsPlayed() const { return _isPlayed; }
    const TweenHandle& PunchScaleTween() const { return _punchScaleTween; }
    AudioSource* Audio() const { return _audioSource.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(ComponentTypeBuilder<MiniGameNote>& t);

private:
    float primaryYOffset() const;
    void DestroyNote();

    std::vector<std::shared_ptr<const Sprite>> _sprites;
    Ref<Image> _image;
    bool _isPaused = false;
    bool _isPlayed = false;
    Ref<AudioSource> _audioSource;
    Node* _rect = nullptr;
    TweenHandle _punchScaleTween;
    bool _hasPunched = false;  // the punch is made at most once, even after it has ended
    Ref<FirstMiniGame> _miniGameInstance;
    bool _destroyRequested = false;
};

}  // namespace bs
