#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/minigames/MiniGameBase.h"

namespace bs {

// The animal choir: the opening character's type picks a group of singing animals, packaged as a
// template and copied onto the panel when the game opens. One animal sings at a time; the game
// never ends by itself.
class ThirdMiniGame : public MiniGameBase {
public:
    // Ends the song of every animal under the group's root.
    void OnAnimalTap();

    // Base opening, then the group of the opening character's type is loaded under _animalsRoot.
    void ActivateMiniGame(DragNDropSpot* spot) override;

    Node* AnimalsRoot() const { return _animalsRoot.Get(); }
    // The group the latest opening loaded (empty once it is removed).
    Node* CurrentGroup() const { return _group.Get(); }
    const std::vector<std::string>& AnimalGroups() const { return _animals; }

    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<ThirdMiniGame>& t);

protected:
    // Silences and removes the group once the panel has shrunk.
    void OnMiniGameDeactivated() override;

private:
    void LoadGroup(DragNDropSpot* spot);
    // Ends every song under _animalsRoot but those under `spare` (may be null).
    void RestAnimals(const Node* spare);

    Ref<Node> _animalsRoot;
    std::vector<std::string> _animals;
    Ref<Node> _group;
};

}  // namespace bs
