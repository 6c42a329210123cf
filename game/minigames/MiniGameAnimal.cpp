#include "game/minigames/MiniGameAnimal.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/minigames/ThirdMiniGame.h"

namespace bs {

void MiniGameAnimal::Start() {
    _miniGame = dynamic_cast<ThirdMiniGame*>(MiniGameBase::Of(GetNode()));
    _initialScale = GetNode()->LocalScale();
    _image = GetComponent<Image>();
    _audioSource = GetComponent<AudioSource>();
    _button = GetComponent<Button>();
    if (_button) _clickListener = _button->onClick.AddListener([this] { OnTap(); });
}

void MiniGameAnimal::OnDestroy() {
    // The listener captures a bare this, so it must be gone before the animal is.
    if (Button* b = _button.Get()) b->onClick.RemoveListener(_clickListener);
}

bool MiniGameAnimal::IsSinging() const { return _audioSource && _audioSource->IsPlaying(); }

void MiniGameAnimal::OnTap() {
    if (IsSinging()) {
        OnSFXFinish();
        return;
    }
    if (ThirdMiniGame* game = _miniGame.Get()) game->OnAnimalTap();
    if (!_audioSource) return;
    _audioSource->Play();
    if (_image) _image->sprite = _off;
    const Vector3 punch = _initialScale * WOBBLE_STRENGTH;
    _tween = Tweens::PunchLocalScale(GetNode(), punch, WOBBLE_DURATION, 0, 1)
                 .SetLoops(-1, LoopType::Restart)
                 .OnStepComplete([this] { FlipPicture(); });
    const ClipPtr& clip = _audioSource->Clip();
    // This song's own end; an earlier song's end was cancelled when that song was stopped.
    CancelInvoke("OnSFXFinish");
    Invoke("OnSFXFinish", clip ? float(clip->Length()) : 0.0f, [this] { OnSFXFinish(); });
}

void MiniGameAnimal::FlipPicture() {
    if (!_image) return;
    _image->sprite = _image->sprite == _on ? _off : _on;
}

void MiniGameAnimal::OnSFXFinish() {
    // An animal of a group made this frame has nothing to undo yet (and no resting scale recorded).
    if (!HasStarted()) return;
    // However the song ended (its clip, a tap, another animal, the closing), its end is no longer
    // due: left pending, it would cut short the next song this animal starts.
    CancelInvoke("OnSFXFinish");
    if (_image) _image->sprite = _on;
    if (_audioSource) _audioSource->Stop();
    _tween.Kill(false);
    GetNode()->SetLocalScale(_initialScale);
}

void MiniGameAnimal::CheckSceneData(std::vector<std::string>& problems) const {
    const std::string who = "choir animal '" + GetNode()->Name() + "'";
    if (!_on || !_off) problems.push_back(who + " needs both its _on and _off pictures");
    if (!GetComponent<Image>()) problems.push_back(who + " has no Image");
    if (!GetComponent<Button>()) problems.push_back(who + " has no Button");
    const AudioSource* audio = GetComponent<AudioSource>();
    if (!audio || !audio->Clip())
        problems.push_back(who + " has no AudioSource with its song");
    else if (audio->PlayOnAwake())
        problems.push_back(who + " would sing as soon as it is made (playOnAwake)");
}

void MiniGameAnimal::Describe(ComponentTypeBuilder<MiniGameAnimal>& t) {
    t.Field("_on", &MiniGameAnimal::_on)
        .Field("_off", &MiniGameAnimal::_off)
        .State("_image", &MiniGameAnimal::_image)
        .State("_audioSource", &MiniGameAnimal::_audioSource)
        .State("_initialScale", &MiniGameAnimal::_initialScale)
        .State("_miniGame", &MiniGameAnimal::_miniGame)
        .Method("OnSFXFinish", &MiniGameAnimal::OnSFXFinish);
}

}  // namespace bs
