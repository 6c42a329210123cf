/*
 * Puts a stage's picture into play: on waking it registers itself with its stage and as the static
 * Instance, then pairs characters with clips by index and starts them playing. The zooms tween the
 * node that Awake stores, so they need Awake to have run. CheckSceneData reports the gaps that
 * Awake would pass over silently.
 */
#include "game/stage/Location.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "game/stage/CharacterBase.h"

namespace bs {

Location* Location::Instance = nullptr;

void Location::Awake() {
    Instance = this;
    Stage().SetLocation(this);
    _rT = GetNode();
    // Every loop starts in this one frame, so the mixer starts them on the same sample.
    for (size_t i = 0; i < _characters.size(); ++i) {
        CharacterBase* c = _characters[i].Get();
        // With three characters and two clips, index 2 is skipped and that character gets no clip
        // here.
        if (!c || i >= _audioClips.size()) continue;
        AudioSource* audio = c->GetAudioSource();
        if (!audio) continue;
        audio->SetClip(_audioClips[i]);
        audio->Play();
    }
}

void Location::OnDestroy() {
    // A location that woke later may already hold Instance, and destroying this one must not clear
    // it.
    if (Instance == this) Instance = nullptr;
    Stage().LeaveLocation(this);
}

void Location::ZoomIn(float duration, Ease ease) {
    Tweens::AnchoredPosition(_rT, _targetAnchor, duration).SetEase(ease);
    Tweens::LocalScale(_rT, _targetScale, duration).SetEase(ease);
}

void Location::ZoomOut(float duration, Ease ease) {
    // The rest pose is fixed at (0, 0) and scale 1, not remembered from before ZoomIn.
    Tweens::AnchoredPosition(_rT, {0, 0}, duration).SetEase(ease);
    Tweens::LocalScale(_rT, {1, 1, 1}, duration).SetEase(ease);
}

void Location::CheckSceneData(std::vector<std::string>& problems) const {
    if (_audioClips.size() < _characters.size())
        problems.push_back("location '" + GetNode()->Name() + "' lists " + std::to_string(_characters.size()) +
                           " characters but only " + std::to_string(_audioClips.size()) + " audio clips");
    for (size_t i = 0; i < _characters.size(); ++i)
        if (!_characters[i])
            problems.push_back("location '" + GetNode()->Name() + "': character " + std::to_string(i) + " is missing");
}

void Location::Describe(ComponentTypeBuilder<Location>& t) {
    t.Field("_targetAnchor", &Location::_targetAnchor)
        .Field("_targetScale", &Location::_targetScale)
        .Field("_characters", &Location::_characters)
        .Field("_audioClips", &Location::_audioClips);
}

}  // namespace bs
