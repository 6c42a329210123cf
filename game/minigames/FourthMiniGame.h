#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/SceneTemplate.h"
#include "engine/math/Vector3.h"
#include "game/minigames/FourthMiniGameSet.h"
#include "game/minigames/MiniGameBase.h"

namespace bs {

class Image;

// The animal rain: a staircase of animals dressed by the opening character's set. Each tap on an
// animal lets an object fall from just below it; the 37th object of an opening starts the finale,
// and 3 s later the game closes by itself.
class FourthMiniGame : public MiniGameBase {
public:
    static constexpr int FINALE_DROP_COUNT = 37;
    static constexpr float FINALE_DURATION = 3;
    // The counter once the finale has begun: no more objects fall.
    static constexpr int FINALE_COUNTER = -1000;
    // How much smaller each animal of the row is than the one before, as a fraction of its authored scale.
    static constexpr float ROW_SHRINK_STEP = 0.055f;
    // World units between an animal's centre and the object it drops.
    static constexpr float DROP_BELOW = 0.3f;

    // Makes a falling object below the tapped animal (img is its image) and counts towards the finale.
    void OnAnimalTap(Image* img);

    void Start() override;
    // Base opening, then the counter starts at 0 and the opening character's set dresses the animals.
    void ActivateMiniGame(DragNDropSpot* spot) override;

    int SpawnedDropObjectsCounter() const { return _spawnedDropObjectsCounter; }
    const FourthMiniGameSet& CurrentSet() const { return _currentSet; }
    const std::vector<FourthMiniGameSet>& Sets() const { return _sets; }
    bool HasSet() const { return _hasSet; }
    const std::vector<Ref<Image>>& Animals() const { return _animals; }
    Node* DropObjectsRoot() const { return _dropObjectsRoot.Get(); }
    Node* GameFinishFX() const { return _gameFinishFX.Get(); }

    void CheckSceneData(std::vector<std::string>& problems) const override;
    static void Describe(ComponentTypeBuilder<FourthMiniGame>& t);

protected:
    // Animals back to rest, falling objects removed, finale hidden, once the panel has shrunk.
    void OnMiniGameDeactivated() override;

private:
    void GameFinish();
    bool ChooseSet(DragNDropSpot* spot);
    void DressAnimals();
    // The animals of the row (or those wobbling) back to rest, their pending end of wobble cancelled.
    void RestAnimals(bool onlyWobbling);

    std::vector<FourthMiniGameSet> _sets;
    std::vector<Ref<Image>> _animals;
    TemplatePtr _dropObjTemplate;
    Ref<Node> _dropObjectsRoot;
    Ref<Node> _gameFinishFX;
    FourthMiniGameSet _currentSet;
    int _spawnedDropObjectsCounter = 0;
    std::vector<Vector3> _animalsInitialScale;
    bool _hasSet = false;
    // Objects of an opening whose closing was still under way when the game opened again: that
    // closing removes these, not the new opening's.
    std::vector<Ref<Node>> _closingDrops;
};

}  // namespace bs
