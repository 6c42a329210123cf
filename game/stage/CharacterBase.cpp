#include "game/stage/CharacterBase.h"

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/rig/RigRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/stage/CharactersCarousel.h"
#include "game/stage/DragNDropSpot.h"
#include "game/stage/StageSceneChecks.h"

namespace bs {

namespace {
constexpr float TAP_VOLUME = 0.9f;
constexpr float TAP_SCALE = 1.1f;
constexpr float TAP_DURATION = 0.1f;
constexpr float DUCK_VOLUME = 0.05f;
constexpr float DRAG_ALPHA = 0.5f;
}  // namespace

std::optional<float> CharacterBase::ChannelPan(int channel) {
    static constexpr float PANS[8] = {-0.9f, 0.9f, -0.9f, 0.0f, 0.9f, -0.9f, 0.0f, 0.9f};
    if (channel < 0 || channel > 7) return std::nullopt;
    return PANS[channel];
}

AudioSource* CharacterBase::GetAudioSource() const {
    if (AudioSource* a = _audioSource.Get()) return a;
    return GetComponent<AudioSource>();
}

Image* CharacterBase::LockImage() const { return _lockImage.Get(); }

void CharacterBase::Start() { SetUp(); }

void CharacterBase::SetUp() {
    if (_setUp) return;
    _setUp = true;
    Node* node = GetNode();
    _rectTransform = node;
    _audioSource = GetComponent<AudioSource>();
    _boxCollider = GetComponent<BoxCollider2D>();
    _rig = node->GetComponentInChildren<RigRenderer>(true);
    if (RigRenderer* rig = _rig.Get()) {
        _defaultColor = rig->GetColor();
        if (Node* first = node->Child(0)) first->SetName(rig->SkeletonDataName());
    }
    if (!_lockImage) {
        Node* first = node->Child(0);
        Node* firstOfFirst = first ? first->Child(0) : nullptr;
        if (firstOfFirst) _lockImage = firstOfFirst->GetComponent<Image>();
    }
    _initialScale = node->LocalScale();
    SetIsLocked(_isLocked);
}

void CharacterBase::SetPlace(CharacterPlace place) {
    _place = place;
    PlayPlace();
}

// What the place sounds and looks like: on a spot the instrument at full volume and the playing
// animation, in the carousel silence and the idle animation. A rig without the animation a place
// needs is logged once per character, with its name, and the place change goes on without it: the
// move that asked for it (a drop, a return to the row) still finishes, so nothing is left half-done.
void CharacterBase::PlayPlace() {
    if (_place != CharacterPlace::InSpot && _place != CharacterPlace::InCarousel) return;
    const bool onSpot = _place == CharacterPlace::InSpot;
    ++_placeChanges;
    AudioSource* audio = GetAudioSource();
    if (audio) SendVolume(onSpot ? 1.0f : 0.0f);
    RigRenderer* rig = _rig.Get();
    if (!rig) return;
    const int animation = onSpot ? 1 : 0;
    try {
        rig->AnimationState().SetAnimation(animation, true);
    } catch (const std::exception& e) {
        const unsigned bit = 1u << animation;
        if (!(_missingAnimationsLogged & bit)) Log::Error(Name() + " | " + e.what(), this);
        _missingAnimationsLogged |= bit;
        return;
    }
    // The playing animation lasts whole beats: start it where the loop is, so the limbs move with
    // the music rather than from the moment of the drop.
    if (onSpot && audio) rig->AnimationState().SetTrackTime(float(audio->Time()));
}

void CharacterBase::SetIsLocked(bool locked) {
    _isLocked = locked;
    if (RigRenderer* rig = _rig.Get()) {
        rig->SetMaterialName(locked ? _locked : _default);
        rig->SetTimeScale(locked ? 0.0f : 1.0f);
    }
    if (Image* lock = _lockImage.Get()) lock->SetEnabled(locked);
}

// Only the pan: every placed musician plays at full volume (the place change that follows sets it), so a channel level
// set here would be overwritten at once. The loops are mixed to sit together at one volume; a quieter spot would only
// make a child's musician harder to hear.
void CharacterBase::ApplySound(int spotChannel) {
    if (std::optional<float> pan = ChannelPan(spotChannel)) GetAudioSource()->SetPanStereo(*pan);
}

void CharacterBase::OnTap() {
    if (_place != CharacterPlace::InCarousel) return;
    if (CharactersCarousel* carousel = Stage().Carousel()) carousel->Interacted();
    SendVolume(TAP_VOLUME);
    if (!(_scaleTween.IsActive() && _scaleTween.IsPlaying()))
        _scaleTween = Tweens::LocalScale(GetNode(), _initialScale * TAP_SCALE, TAP_DURATION);
}

void CharacterBase::CancelDrag() {
    if (_place != CharacterPlace::InCarousel) return;
    ResetScale();
    SendVolume(0);
}

// Back to the initial size at once. The press pop dies with it: still running, it would grow the
// character back to 1.1 after a quick tap or flick.
void CharacterBase::ResetScale() {
    if (_scaleTween.IsActive()) _scaleTween.Kill(false);
    _scaleTween = TweenHandle();
    GetNode()->SetLocalScale(_initialScale);
}

void CharacterBase::StartDrag() {
    if (CharactersCarousel* carousel = Stage().Carousel()) carousel->Interacted();
    // A character dragged from a spot keeps the record of its earlier exit from the carousel.
    if (_place == CharacterPlace::InCarousel && !CurrentSpot) RecordDragStart();
}

void CharacterBase::RecordDragStart() {
    Node* n = GetNode();
    _dragStart = {n->Parent(),
                  n->AnchorMin(),
                  n->AnchorMax(),
                  {n->AnchoredPosition().x, n->AnchoredPosition().y, 0},
                  n->SiblingIndex()};
}

void CharacterBase::MuteAudio(bool forceMute) {
    AudioSource* audio = GetAudioSource();
    if (forceMute) audio->SetMute(true);
    _lastVolume = audio->Volume();
    SendVolume(DUCK_VOLUME);
}

void CharacterBase::UnmuteAudio() {
    AudioSource* audio = GetAudioSource();
    audio->SetMute(false);
    SendVolume(_lastVolume);
}

// Every volume the character asks of its player passes here, so that a move can be held to one.
void CharacterBase::SendVolume(float volume) {
    ++_volumeCommands;
    GetAudioSource()->SetVolume(volume);
}

void CharacterBase::SetOpacity(bool flag) {
    if (RigRenderer* rig = _rig.Get())
        rig->SetColor({_defaultColor.r, _defaultColor.g, _defaultColor.b, flag ? DRAG_ALPHA : _defaultColor.a});
}

void CharacterBase::CheckSceneData(std::vector<std::string>& problems) const {
    const Node* n = GetNode();
    if (!n->GetComponent<AudioSource>()) problems.push_back("character '" + n->Name() + "' has no audio player");
    if (!n->GetComponent<BoxCollider2D>())
        problems.push_back("character '" + n->Name() + "' has no box collider");
    else
        CheckColliderLayer("character '" + n->Name() + "'", *n, "Characters", problems);
    int type = int(CharacterType);
    if (type < 0 || type >= CHARACTER_TYPE_COUNT)
        problems.push_back("character '" + n->Name() + "' has the type " + std::to_string(type) + ", outside 0 to " +
                           std::to_string(CHARACTER_TYPE_COUNT - 1));
    if (!n->GetComponentInChildren<RigRenderer>(true))
        problems.push_back("character '" + n->Name() + "' has no rig renderer");
    if (_isLocked) {
        bool hasLock = bool(_lockImage);
        if (!hasLock) {
            const Node* first = n->Child(0);
            const Node* firstOfFirst = first ? first->Child(0) : nullptr;
            hasLock = firstOfFirst && firstOfFirst->GetComponent<Image>();
        }
        if (!hasLock) problems.push_back("locked character '" + n->Name() + "' has no lock image");
    }
}

void CharacterBase::Describe(ComponentTypeBuilder<CharacterBase>& t) {
    t.Field("CharacterType", &CharacterBase::CharacterType)
        .Field("_locked", &CharacterBase::_locked)
        .Field("_default", &CharacterBase::_default)
        .Field("_lockImage", &CharacterBase::_lockImage)
        .Field("_isLocked", &CharacterBase::_isLocked)
        .Reading<Vector3>("DragStartPos", [](const CharacterBase& c) { return c._dragStart.position; })
        .Reading<Ref<Node>>("DragStartParent", [](const CharacterBase& c) { return c._dragStart.parent; })
        .Reading<int>("DragStartSiblingIndex", [](const CharacterBase& c) { return c._dragStart.siblingIndex; })
        .State("CurrentSpot", &CharacterBase::CurrentSpot)
        .State("_place", &CharacterBase::_place)
        .State("_initialScale", &CharacterBase::_initialScale)
        .State("_lastVolume", &CharacterBase::_lastVolume)
        .State("_defaultColor", &CharacterBase::_defaultColor)
        .Method("TryUnlock", &CharacterBase::TryUnlock)
        .Method("OnUnlock", &CharacterBase::OnUnlock);
}

}  // namespace bs
