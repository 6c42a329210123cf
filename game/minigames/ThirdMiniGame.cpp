#include "game/minigames/ThirdMiniGame.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/minigames/DestroyChildren.h"
#include "game/minigames/MiniGameAnimal.h"
#include "game/minigames/MiniGameDescribe.h"
#include "game/stage/CharacterBase.h"
#include "game/stage/DragNDropSpot.h"

namespace bs {

void ThirdMiniGame::ActivateMiniGame(DragNDropSpot* spot) {
    MiniGameBase::ActivateMiniGame(spot);
    LoadGroup(spot);
}

void ThirdMiniGame::LoadGroup(DragNDropSpot* spot) {
    // Cleared first, so that every early return below leaves no current group.
    _group = nullptr;
    CharacterBase* character = spot ? spot->Character() : nullptr;
    if (!character) return;
    // A type the data has no group for opens an empty panel (still closable) instead of reading
    // past the list.
    const int type = int(character->CharacterType);
    // With 4 entries, types 0 to 3 can load a group and type 4 only warns; an entry left empty
    // warns as well.
    if (type < 0 || size_t(type) >= _animals.size() || _animals[size_t(type)].empty()) {
        Log::Warning("ThirdMiniGame: no animal group for character type " +
                         std::string(CharacterTypeName(character->CharacterType)) + " (" + std::to_string(type) + ")",
                     this);
        return;
    }
    Node* group = Resources::Instantiate(_animals[size_t(type)], _animalsRoot.Get());
    if (!group) return;  // the loader has logged why
    // Puts the group at the root's origin, whatever position the template carries.
    group->SetLocalPosition({0, 0, 0});
    _group = group;
}

void ThirdMiniGame::OnAnimalTap() { RestAnimals(nullptr); }

void ThirdMiniGame::RestAnimals(const Node* spare) {
    Node* root = _animalsRoot.Get();
    if (!root) return;
    std::vector<MiniGameAnimal*> animals;
    root->GetComponentsInChildren<MiniGameAnimal>(animals);
    for (MiniGameAnimal* a : animals)
        if (a->IsActiveAndEnabled() && !(spare && a->GetNode()->IsChildOf(spare))) a->OnSFXFinish();
}

void ThirdMiniGame::OnMiniGameDeactivated() {
    // When the game was opened again while it was closing, the new opening's group stays, and so
    // does a song a child has already started in it.
    Node* keep = IsActive ? _group.Get() : nullptr;
    RestAnimals(keep);
    DestroyChildren(_animalsRoot.Get(), keep);
    if (!IsActive) _group = nullptr;
}

void ThirdMiniGame::CheckSceneData(std::vector<std::string>& problems) const {
    MiniGameBase::CheckSceneData(problems);
    if (!_animalsRoot) problems.push_back(Problem("has no _animalsRoot for its animal groups"));
    // Looks each template up without copying it. Empty entries are accepted here; LoadGroup warns
    // if one is needed.
    for (size_t i = 0; i < _animals.size(); ++i) {
        std::string error;
        if (!_animals[i].empty() && Resources::Find(_animals[i], error).empty())
            problems.push_back(Problem("has no animal group for character type " +
                                       std::string(CharacterTypeName(CharacterType(int(i)))) + ": " + error));
    }
}

void ThirdMiniGame::Describe(ComponentTypeBuilder<ThirdMiniGame>& t) {
    DescribeBase(t);
    t.Field("_animalsRoot", &ThirdMiniGame::_animalsRoot)
        .Field("_animals", &ThirdMiniGame::_animals)
        .Method("OnAnimalTap", &ThirdMiniGame::OnAnimalTap);
}

}  // namespace bs
