/*
 * Turns a tap on one animal into a sound, a call to the game's OnAnimalTap and a looping wobble
 * with a flipping picture. Init must have recorded the resting picture and scale before the first
 * tap, because the wobble is measured from them and OnSFXFinish restores them. The loop has no end
 * of its own: OnSFXFinish stops it, called by the timer set in OnTap or by the game when it rests
 * the row.
 */
#include "game/minigames/FourthMiniGameAnimal.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/minigames/FourthMiniGame.h"

namespace bs {

void FourthMiniGameAnimal::Start() {
    // Null when the game found is of another kind; taps then still sound and wobble but drop
    // nothing.
    _miniGame = dynamic_cast<FourthMiniGame*>(MiniGameBase::Of(GetNode()));
    _image = GetComponent<Image>();
    _audioSource = GetComponent<AudioSource>();
    _button = GetComponent<Button>();
    if (_button) _clickListener = _button->onClick.AddListener([this] { OnTap(); });
}

void FourthMiniGameAnimal::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (Button* b = _button.Get()) b->onClick.RemoveListener(_clickListener);
}

// Call only at rest: during a wobble it would record a half-punched scale or the alternate picture
// as the resting state.
void FourthMiniGameAnimal::Init() {
    // Looked up here as well, for a call that comes before Start.
    if (!_image) _image = GetComponent<Image>();
    _initalSprite = _image ? _image->sprite : nullptr;
    _initialScale = GetNode()->LocalScale();
}

// Sound and drop come before the wobble check, so each quick tap gets both while one wobble runs.
void FourthMiniGameAnimal::OnTap() {
    PlayOneShot();
    if (FourthMiniGame* game = _miniGame.Get()) game->OnAnimalTap(_image.Get());
    if (IsWobbling()) return;  // the running wobble and its timer go on unchanged
    if (_image) _image->sprite = AnimSprite;
    // The punch is 5% of the resting scale: an animal resting at 0.89 is punched by 0.0445. The
    // picture flips at each 0.5 s step.
    _tween = Tweens::PunchLocalScale(GetNode(), _initialScale * WOBBLE_STRENGTH, WOBBLE_DURATION, 0, 1)
                 .SetLoops(-1, LoopType::Restart)
                 .OnStepComplete([this] { FlipPicture(); });
    const ClipPtr clip = _audioSource ? _audioSource->Clip() : nullptr;
    // Without a clip the delay is 0, so the wobble ends as soon as the call comes due.
    Invoke("OnSFXFinish", clip ? float(clip->Length()) : 0.0f, [this] { OnSFXFinish(); });
}

// Each tap's sound plays on an object of its own, so the sounds of quick taps overlap.
void FourthMiniGameAnimal::PlayOneShot() {
    if (!_audioSource || !_audioSource->Clip()) return;
    const ClipPtr clip = _audioSource->Clip();
    Node* node = Node::Create(SOUND_OBJECT_NAME);
    auto* source = node->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    // DressAnimals gives pitches of 1 or more, so the sound is over within the clip's length,
    // after which the object is removed.
    source->SetPitch(_audioSource->Pitch());
    source->Play();
    // The delayed call holds a Ref and not this: the sound object may be gone by then, and so may
    // the animal.
    Ref<Node> ref(node);
    Tweens::DelayedCall(
        float(clip->Length()),
        [ref] {
            if (Node* n = ref.Get()) Object::Destroy(n);
        },
        false);
}

// OnTap starts on AnimSprite, so the first step shows the resting picture and the second
// AnimSprite again.
void FourthMiniGameAnimal::FlipPicture() {
    if (!_image) return;
    _image->sprite = _image->sprite == _initalSprite ? AnimSprite : _initalSprite;
}

void FourthMiniGameAnimal::OnSFXFinish() {
    // However the wobble ended, its timer is no longer due: left pending, it would stop the next one
    // early.
    CancelInvoke("OnSFXFinish");
    if (_image) _image->sprite = _initalSprite;
    GetNode()->SetLocalScale(_initialScale);
    // Left running, the endless loop would go on moving the scale and flipping the picture just
    // restored.
    _tween.Kill(false);
}

void FourthMiniGameAnimal::CheckSceneData(std::vector<std::string>& problems) const {
    const std::string who = "rain animal '" + GetNode()->Name() + "'";
    if (!GetComponent<Image>()) problems.push_back(who + " has no Image");
    if (!GetComponent<Button>()) problems.push_back(who + " has no Button");
    // A missing clip is not reported, since DressAnimals sets the clip at each opening.
    const AudioSource* audio = GetComponent<AudioSource>();
    if (!audio)
        problems.push_back(who + " has no AudioSource");
    else if (audio->PlayOnAwake())
        problems.push_back(who + " has an AudioSource that plays on awake");
}

void FourthMiniGameAnimal::Describe(ComponentTypeBuilder<FourthMiniGameAnimal>& t) {
    t.Field("AnimSprite", &FourthMiniGameAnimal::AnimSprite)
        .State("_initalSprite", &FourthMiniGameAnimal::_initalSprite)
        .State("_miniGame", &FourthMiniGameAnimal::_miniGame)
        .State("_button", &FourthMiniGameAnimal::_button)
        .State("_image", &FourthMiniGameAnimal::_image)
        .State("_audioSource", &FourthMiniGameAnimal::_audioSource)
        .State("_initialScale", &FourthMiniGameAnimal::_initialScale)
        .Method("Init", &FourthMiniGameAnimal::Init)
        .Method("OnSFXFinish", &FourthMiniGameAnimal::OnSFXFinish);
}

}  // namespace bs
