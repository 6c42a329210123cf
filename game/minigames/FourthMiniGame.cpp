/*
 * Runs one opening of the animal rain from set choice to cleanup. ActivateMiniGame resets the tap
 * counter, copies the set that matches the opening character and dresses the row with it. Taps
 * then come in from FourthMiniGameAnimal through OnAnimalTap, which drops objects and counts until
 * the finale arms a delayed GameFinish. Cleanup waits for OnMiniGameDeactivated, which may run
 * after the game has been opened again, so it checks IsActive to tell the two openings' objects
 * apart.
 */
#include "game/minigames/FourthMiniGame.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/ui/Image.h"
#include "game/minigames/DestroyChildren.h"
#include "game/minigames/FourthMiniGameAnimal.h"
#include "game/minigames/MiniGameDescribe.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

namespace {

// The number stands beside the name because it is also the index into _sets.
std::string TypeLabel(CharacterType type) {
    return std::string(CharacterTypeName(type)) + " (" + std::to_string(int(type)) + ")";
}

}  // namespace

// Shrinks the row once and records the result, which DressAnimals later multiplies by each set's
// ScaleFactor. Starting from this record keeps the factors of successive openings from piling up.
void FourthMiniGame::Start() {
    MiniGameBase::Start();
    // Empty entries keep a scale of 1, so the list stays index-aligned with _animals.
    _animalsInitialScale.assign(_animals.size(), Vector3{1, 1, 1});
    for (size_t i = 0; i < _animals.size(); ++i) {
        Image* img = _animals[i].Get();
        if (!img) continue;
        Node* n = img->GetNode();
        // The third animal (i = 2) gets 1 - 0.11 = 0.89 of its authored scale. The factor stays
        // positive for up to 19 animals: i = 18 gives 0.01.
        n->SetLocalScale(n->LocalScale() * (1 - ROW_SHRINK_STEP * float(i)));
        _animalsInitialScale[i] = n->LocalScale();
    }
}

void FourthMiniGame::ActivateMiniGame(DragNDropSpot* spot) {
    MiniGameBase::ActivateMiniGame(spot);
    // A finale's closing still pending from an earlier opening must not close this one.
    CancelInvoke("GameFinish");
    // Nothing has been tapped in this opening yet, so whatever hangs under the root now belongs to
    // an earlier one.
    _closingDrops.clear();
    if (Node* root = _dropObjectsRoot.Get())
        for (size_t i = 0; i < root->ChildCount(); ++i) _closingDrops.emplace_back(root->Child(i));
    // Also lifts the block that FINALE_COUNTER puts on taps after a finale.
    _spawnedDropObjectsCounter = 0;
    // Opened again while shrinking: an animal still wobbling for the earlier opening comes to rest
    // before the new set dresses it (the earlier closing leaves the new opening's animals alone).
    RestAnimals(true);
    _hasSet = ChooseSet(spot);
    if (_hasSet) DressAnimals();
    // Without a set the row stays hidden: the panel opens empty and the back button closes it.
    for (Ref<Image>& a : _animals)
        if (Image* img = a.Get()) img->GetNode()->SetActive(_hasSet);
}

// Uses the character type's number as the index into _sets: with 5 sets, types 0 to 4 are accepted
// and 5 is refused with a warning. Without a character it returns false and leaves _currentSet as
// it was.
bool FourthMiniGame::ChooseSet(DragNDropSpot* spot) {
    CharacterBase* character = spot ? spot->Character() : nullptr;
    if (!character) return false;
    const int type = int(character->CharacterType);
    if (type < 0 || size_t(type) >= _sets.size()) {
        Log::Warning("FourthMiniGame: no animal set for character type " + TypeLabel(character->CharacterType), this);
        _currentSet = FourthMiniGameSet{};
        return false;
    }
    _currentSet = _sets[size_t(type)];
    // Missing clips only warn: the set still counts as chosen and the row is shown.
    if (_currentSet.AudioClips.empty())
        Log::Warning("FourthMiniGame: the set for character type " + TypeLabel(character->CharacterType) +
                         " has no audio clips; its animals stay silent",
                     this);
    return true;
}

// Applies _currentSet to each animal of the row. Picture, scale and position are set from recorded
// or authored values, so dressing again with another set leaves nothing of the last one behind.
void FourthMiniGame::DressAnimals() {
    const FourthMiniGameSet& set = _currentSet;
    const size_t n = _animals.size();
    const size_t c = set.AudioClips.size();
    for (size_t i = 0; i < n; ++i) {
        Image* img = _animals[i].Get();
        if (!img) continue;
        Node* node = img->GetNode();
        img->sprite = set.SpriteOff;
        if (set.SpriteOff) img->SetNativeSize();
        auto* animal = node->GetComponent<FourthMiniGameAnimal>();
        if (animal) animal->AnimSprite = set.SpriteOn;
        // The current scale stands in when Start has not recorded one for this index.
        const Vector3 initial = i < _animalsInitialScale.size() ? _animalsInitialScale[i] : node->LocalScale();
        node->SetLocalScale(initial * set.ScaleFactor);
        // x stays as authored. With YOffset 0 and YStepOffset 10 the first animal stands at -8.69
        // + 10 = 1.31 and the second at 11.31.
        node->SetAnchoredPosition({node->AnchoredPosition().x, set.BaseY() + float(i + 1) * set.YStepOffset});
        // Must follow the sprite and scale above: Init records them as the resting state that
        // OnSFXFinish restores.
        if (animal) animal->Init();
        if (auto* audio = node->GetComponent<AudioSource>()) {
            if (c <= 1) {
                // One shared clip is told apart by pitch: four animals get 1, 1.5, 2 and 2.5.
                audio->SetPitch(1 + 2 * (float(i) / float(n)));
                // With no clips this clears the clip left by an earlier set.
                audio->SetClip(c == 1 ? set.AudioClips[0] : nullptr);
            } else {
                // Fewer clips than animals: the row starts over rather than reading past the list.
                audio->SetPitch(1);
                // With 3 clips and 5 animals the row gets clips 0, 1, 2, 0, 1.
                audio->SetClip(set.AudioClips[i % c]);
            }
        }
    }
}

void FourthMiniGame::OnAnimalTap(Image* img) {
    // Negative only after the finale has begun; the next opening sets it back to 0.
    if (_spawnedDropObjectsCounter < 0) return;
    // Counted even when no object can be made, so the finale still comes without a template.
    ++_spawnedDropObjectsCounter;
    Node* copy = _dropObjTemplate ? Instantiate(*_dropObjTemplate, _dropObjectsRoot.Get()) : nullptr;
    if (copy) {
        if (auto* image = copy->GetComponent<Image>()) image->sprite = _currentSet.DropSprite;
        // Only an image of this row gives the copy its position; for another one the copy stays
        // where Instantiate put it.
        for (Ref<Image>& a : _animals) {
            if (a.Get() != img || !img) continue;
            const Vector3 p = img->GetNode()->Position();
            copy->SetPosition({p.x, p.y - DROP_BELOW, p.z});
            break;
        }
    }
    // The 37th tap still drops its object, then arms the closing once; the negative counter keeps
    // later taps from arming it again.
    if (_spawnedDropObjectsCounter >= FINALE_DROP_COUNT) {
        if (Node* fx = _gameFinishFX.Get()) fx->SetActive(true);
        Invoke("GameFinish", FINALE_DURATION, [this] { GameFinish(); });
        _spawnedDropObjectsCounter = FINALE_COUNTER;
    }
}

void FourthMiniGame::GameFinish() {
    // Closed already (by the back button during the finale): nothing left to close.
    if (!IsActive) return;
    DeactivateMiniGame();
}

// Goes through OnSFXFinish, which writes back the picture and scale from the animal's last Init.
void FourthMiniGame::RestAnimals(bool onlyWobbling) {
    for (Ref<Image>& a : _animals)
        if (Image* img = a.Get())
            if (auto* animal = img->GetNode()->GetComponent<FourthMiniGameAnimal>())
                if (!onlyWobbling || animal->IsWobbling()) animal->OnSFXFinish();
}

// IsActive decides how much goes: when false, everything under the drop root; when true, only the
// objects ActivateMiniGame listed, since the new opening's drops share that root.
void FourthMiniGame::OnMiniGameDeactivated() {
    if (!IsActive) {
        RestAnimals(false);
        DestroyChildren(_dropObjectsRoot.Get());
    } else {
        // Opened again while shrinking: only what the earlier opening made goes.
        for (Ref<Node>& drop : _closingDrops)
            if (Node* n = drop.Get()) Object::DestroyImmediate(n);
    }
    _closingDrops.clear();
    // Done on both paths, so an earlier finale's effect does not stay on in the new opening.
    if (Node* fx = _gameFinishFX.Get()) fx->SetActive(false);
}

void FourthMiniGame::CheckSceneData(std::vector<std::string>& problems) const {
    MiniGameBase::CheckSceneData(problems);
    if (!_dropObjTemplate) problems.push_back(Problem("has no _dropObjTemplate for its falling objects"));
    if (!_dropObjectsRoot) problems.push_back(Problem("has no _dropObjectsRoot for its falling objects"));
    if (!_gameFinishFX) problems.push_back(Problem("has no _gameFinishFX for its finale"));
    if (_animals.empty()) problems.push_back(Problem("has no _animals"));
    for (size_t i = 0; i < _animals.size(); ++i) {
        const Image* img = _animals[i].Get();
        if (!img)
            problems.push_back(Problem("has an empty entry _animals[" + std::to_string(i) + "]"));
        else if (!img->GetComponent<FourthMiniGameAnimal>())
            problems.push_back(
                Problem("has an animal '" + img->GetNode()->Name() + "' without a FourthMiniGameAnimal"));
    }
    for (size_t i = 0; i < _sets.size(); ++i) {
        const FourthMiniGameSet& s = _sets[i];
        const std::string set = "has a set for character type " + TypeLabel(CharacterType(int(i)));
        if (!s.SpriteOn || !s.SpriteOff || !s.DropSprite)
            problems.push_back(Problem(set + " without SpriteOn, SpriteOff or DropSprite"));
        if (s.AudioClips.empty()) problems.push_back(Problem(set + " without AudioClips"));
        for (size_t k = 0; k < s.AudioClips.size(); ++k)
            if (!s.AudioClips[k])
                problems.push_back(Problem(set + " with an empty AudioClips[" + std::to_string(k) + "]"));
        // A single clip is spread by pitch, so only counts from 2 up to one less than the row are
        // reported; more clips than animals pass.
        if (s.AudioClips.size() > 1 && s.AudioClips.size() < _animals.size())
            problems.push_back(Problem(set + " with " + std::to_string(s.AudioClips.size()) + " clips for " +
                                       std::to_string(_animals.size()) + " animals (one clip, or one per animal)"));
    }
}

// _hasSet and _closingDrops are not listed; ActivateMiniGame fills both anew at each opening.
void FourthMiniGame::Describe(ComponentTypeBuilder<FourthMiniGame>& t) {
    DescribeBase(t);
    t.Field("_sets", &FourthMiniGame::_sets)
        .Field("_animals", &FourthMiniGame::_animals)
        .Field("_dropObjTemplate", &FourthMiniGame::_dropObjTemplate)
        .Field("_dropObjectsRoot", &FourthMiniGame::_dropObjectsRoot)
        .Field("_gameFinishFX", &FourthMiniGame::_gameFinishFX)
        .State("_currentSet", &FourthMiniGame::_currentSet)
        .State("_spawnedDropObjectsCounter", &FourthMiniGame::_spawnedDropObjectsCounter)
        .State("_animalsInitialScale", &FourthMiniGame::_animalsInitialScale);
}

}  // namespace bs
